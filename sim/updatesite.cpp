#include "updatesite.h"

#include "simsigning.h"

#include "base/cp1252.h"

namespace {

QByteArray field(const char* name, const QByteArray& value) {
    return "<input type=\"hidden\" name=\"" + W(name) + "\" value=\"" + value + "\">\r\n";
}

// A recognisable text of exactly `size` bytes standing in for a program.
QByteArray standInProgram(const QByteArray& title, int size) {
    QByteArray out = title + "\n";
    int line = 1;
    while (out.size() < size)
        out += "Linea " + QByteArray::number(line++) + " del programa de prueba del simulador.\n";
    return out.left(size);
}

} // namespace

UpdateSite::UpdateSite() {
    release.notes = W("Servidor Universia con 125 caracteres. Corrección del envío programado de Samsung.");
    release.program =
        standInProgram("Tarvelo 20/02/07 (build 1): programa de prueba del simulador, no ejecutable.", 64 * 1024);
}

SimResponse UpdateSite::handle(const SimRequest& request) {
    if (request.path == "/zond/sms.html") {
        const Release& r = release;
        const int size = r.sizeKB >= 0 ? r.sizeKB : int((r.program.size() + 1023) / 1024);
        const QByteArray body = "<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                "charset=iso-8859-1\"><title>Tarvelo</title></head>\r\n<body>\r\n<h1>" +
                                W("Última versión de Tarvelo") + "</h1>\r\n<form action=\"/descargas/\">\r\n" +
                                field("version", r.version) + field("build", QByteArray::number(r.build)) +
                                field("tamaño", QByteArray::number(size)) + field("Universia", r.universia) +
                                field("Quefuede", r.quefuede) + field("DescargaURL", r.path) +
                                field("DescargaHost", r.host.isEmpty() ? request.host : r.host) +
                                field("Novedades", r.notes) +
                                field("Firma", !r.signed_              ? QByteArray()
                                               : r.signature.isEmpty() ? SignWithSimKey(r.program)
                                                                       : r.signature) +
                                "</form>\r\n</body></html>\r\n";
        return SimResponse::html(body);
    }
    if (request.path == release.path && release.served) {
        SimResponse response;
        response.headers << "Content-Type: application/octet-stream";
        response.body = release.program;
        return response;
    }
    return SimResponse::notFound(request.path);
}
