#include "soportesite.h"

#include "base/cp1252.h"

namespace {

struct Page {
    const char* path;
    const char* title;
    const char* text;
};

const Page kPages[] = {
    {"/", "Tarvelo", "Tarvelo envía SMS gratuitos desde el escritorio a través de los servicios web que lo permiten."},
    {"/foro/", "Foro de Tarvelo", "Preguntas, respuestas y novedades de los usuarios del programa."},
    {"/novatos/", "Guía para novatos", "Cómo configurar las cuentas de los servicios y enviar el primer mensaje."},
    {"/skins/", "Skins", "Aspectos para cambiar la apariencia de la ventana principal."},
    {"/java/", "Java", "Página de los servicios que se usan desde el navegador."},
    {"/correo/", "Correo web", "Bandeja de entrada del correo web. No hay mensajes nuevos."},
};

} // namespace

SimResponse SoporteSite::handle(const SimRequest& request) {
    if (request.path == "/tarvelo/quefuede.html") {
        // The pieces of Quefuede's login form around the account, as the program's browser window posts them.
        return SimResponse::html(W("<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"Content-Type\" "
                                   "content=\"text/html; charset=iso-8859-1\"><title>Quefuede</title></head>\r\n"
                                   "<body>\r\n<p>Datos de acceso a Quefuede para Tarvelo.</p>\r\n<form>\r\n"
                                   "<input type=\"hidden\" name=\"login\" value=\"usuario=\">\r\n"
                                   "<input type=\"hidden\" name=\"pass\" value=\"&clave=\">\r\n"
                                   "<input type=\"hidden\" name=\"extra\" value=\"&entrar=Entrar\">\r\n"
                                   "</form>\r\n</body></html>\r\n"));
    }
    const char* title = "Soporte de Tarvelo";
    const char* text = "Página de soporte.";
    for (const Page& p : kPages) {
        if (request.path == p.path) {
            title = p.title;
            text = p.text;
            break;
        }
    }
    const QByteArray body = "<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                            "charset=iso-8859-1\"><title>" +
                            W(title) + "</title></head>\r\n<body>\r\n<h1>" + W(title) + "</h1>\r\n<p>" + W(text) +
                            "</p>\r\n<p><a href=\"/\">Inicio</a> | <a href=\"/foro/\">Foro</a> | "
                            "<a href=\"/novatos/\">Novatos</a> | <a href=\"/skins/\">Skins</a></p>\r\n"
                            "</body></html>\r\n";
    return SimResponse::html(body);
}
