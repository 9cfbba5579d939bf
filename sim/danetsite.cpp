#include "danetsite.h"

#include "base/cp1252.h"

#include <iterator>

namespace {

const QByteArray kSessionCookie = "PHPSESSID";

QByteArray newSessionId() {
    return SimRandomText("abcdef0123456789", 32);
}

SimResponse redirect(const QByteArray& location, const QByteArray& body) {
    SimResponse r = SimResponse::html(body, 302);
    r.headers << "Location: " + location;
    return r;
}

// The portal's news, long enough to push what follows it far down the page.
QByteArray news() {
    QByteArray out = W("<div class=\"noticias\">\r\n<h3>Noticias de Danet</h3>\r\n");
    const char* items[] = {
        "Nuevo foro de cine: comenta los estrenos de la semana con el resto de la comunidad.",
        "Concurso de fotografía: envía tus fotos del verano y gana un móvil de última generación.",
        "Ya puedes personalizar tu página de inicio con los módulos que más te gusten.",
        "El chat de Danet estrena salas temáticas de deportes, música y videojuegos.",
        "Consulta el tiempo de tu ciudad y recibe alertas de lluvia en tu correo.",
        "Los usuarios registrados disponen de 100 MB de espacio para su web personal.",
        "Participa en la encuesta del mes: ¿qué operador móvil te parece más barato?",
        "Descarga gratis los nuevos fondos de escritorio de la sección de diseño.",
    };
    // Enough of them that a reader who stops after the first 4850 characters never sees the result.
    for (int i = 0; out.size() < 5200; ++i)
        out += "<p class=\"noticia\">&raquo; " + W(items[i % std::size(items)]) + "</p>\r\n";
    return out + "</div>\r\n";
}

} // namespace

DanetSite::DanetSite() {
    addAccount({"demo", "demo", 10, false});
    addAccount({"largo", "demo", 10, true});
    addAccount({"vacio", "demo", 0, false});
}

void DanetSite::addAccount(const Account& account) {
    m_accounts.append(account);
}

int DanetSite::findAccount(const QByteArray& user) const {
    const QByteArray wanted = user.trimmed().toLower();
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).user.toLower() == wanted)
            return i;
    }
    return -1;
}

int DanetSite::credit(const QByteArray& user) const {
    const int i = findAccount(user);
    return i < 0 ? -1 : m_accounts.at(i).credit;
}

QStringList DanetSite::demoAccounts() const {
    QStringList lines;
    for (const Account& a : m_accounts) {
        lines << QStringLiteral("Danet: %1 / %2 (%3 SMS%4)")
                     .arg(Cp1252::toUnicode(a.user), Cp1252::toUnicode(a.password))
                     .arg(a.credit)
                     .arg(a.longAnswer ? QStringLiteral(", respuesta larga") : QString());
    }
    return lines;
}

SimResponse DanetSite::handle(const SimRequest& request) {
    if (request.path == "/" || request.path == "/index.php")
        return homePage(request.queryValue("login") == "0" ? W("Usuario o contraseña incorrectos.") : QByteArray());
    if (request.path == "/login.php" && request.method == "POST")
        return login(request);
    if (request.path == "/sms/M-Direct.php" && request.method == "POST")
        return send(request);
    if (request.path == "/sms/index.php" || request.path == "/sms/")
        return smsPage(request);
    return SimResponse::notFound(request.path);
}

QByteArray DanetSite::frame(const QByteArray& title, const QByteArray& content) const {
    return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>\r\n"
           "<title>Danet - " +
           title +
           "</title>\r\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
           "<link rel=\"stylesheet\" href=\"/css/danet.css\" type=\"text/css\">\r\n"
           "</head>\r\n<body bgcolor=\"#ffffff\">\r\n"
           "<table width=\"760\" align=\"center\"><tr><td><a href=\"/\"><img src=\"/img/danet.gif\" "
           "alt=\"Danet\" border=\"0\"></a></td>\r\n" +
           W("<td align=\"right\"><a href=\"/sms/\">SMS gratis</a> | <a href=\"/chat/\">Chat</a> | "
             "<a href=\"/foros/\">Foros</a> | <a href=\"/correo/\">Correo</a></td></tr></table>\r\n") +
           "<table width=\"760\" align=\"center\"><tr><td>\r\n" + content +
           W("</td></tr></table>\r\n<p align=\"center\"><font size=\"1\">Danet, tu portal en la red</font></p>\r\n"
             "</body>\r\n</html>\r\n");
}

SimResponse DanetSite::homePage(const QByteArray& notice) const {
    QByteArray content = W("<h2>Bienvenido a Danet</h2>\r\n");
    if (!notice.isEmpty())
        content += "<p><font color=\"#cc0000\"><b>" + notice + "</b></font></p>\r\n";
    content += W("<form method=\"post\" action=\"/login.php\">\r\n"
                 "Contraseña: <input type=\"password\" name=\"usuari_password\">\r\n"
                 "Usuario: <input type=\"text\" name=\"usuari_nom\">\r\n"
                 "<input type=\"submit\" value=\"Entrar\">\r\n</form>\r\n"
                 "<p>Regístrate gratis y consigue 10 SMS para enviar a cualquier móvil.</p>\r\n");
    return SimResponse::html(frame("Inicio", content));
}

SimResponse DanetSite::login(const SimRequest& request) {
    const int index = findAccount(request.formValue("usuari_nom"));
    if (index < 0 || m_accounts.at(index).password != request.formValue("usuari_password"))
        return redirect("/index.php?login=0",
                        "<html><body><a href=\"/index.php?login=0\">Volver</a></body></html>\r\n");

    const QByteArray session = m_sessions.open(index, newSessionId);
    SimResponse r = redirect("/sms/index.php", "<html><body><a href=\"/sms/index.php\">Entrar</a></body></html>\r\n");
    r.headers << "Set-Cookie: " + kSessionCookie + "=" + session + "; path=/";
    r.headers << "Set-Cookie: danet_usuario=" + m_accounts.at(index).user + "; path=/";
    return r;
}

int DanetSite::sessionAccount(const SimRequest& request) const {
    const QByteArray session = request.cookie(kSessionCookie);
    return session.isEmpty() ? -1 : m_sessions.value(session, -1);
}

SimResponse DanetSite::send(const SimRequest& request) {
    auto answer = [this](const Account* a, const QByteArray& picture, const QByteArray& text) {
        QByteArray content = W("<h2>SMS gratis</h2>\r\n");
        if (a && a->longAnswer)
            content += news();
        const QByteArray result = "<p><img src=\"/sms/img/" + picture + "\" alt=\"\"> <b>" + text + "</b></p>\r\n";
        content += result;
        content += W("<p><a href=\"/sms/index.php\">Enviar otro SMS</a></p>\r\n");
        SimResponse r = SimResponse::html(frame("SMS gratis", content));
        // A slow page: the result comes in a second write, after the news.
        if (a && a->longAnswer)
            r.firstWrite = r.body.indexOf(result);
        return r;
    };
    const int index = sessionAccount(request);
    if (index < 0)
        return homePage(W("Tienes que entrar con tu usuario para enviar SMS."));
    Account& a = m_accounts[index];
    const QByteArray number = request.formValue("numero").trimmed();
    bool digits = number.size() == 9 && number.startsWith('6');
    for (const char c : number)
        digits = digits && c >= '0' && c <= '9';
    if (!digits)
        return answer(&a, "ko_sms.gif", W("El número de móvil no es correcto."));
    const QByteArray message = request.formValue("mensaje");
    if (message.isEmpty())
        return answer(&a, "ko_sms.gif", W("Escribe el texto del mensaje."));
    if (a.credit <= 0)
        return answer(&a, "ko_sms.gif", W("No te quedan SMS gratuitos."));
    --a.credit;
    deliver({QStringLiteral("Danet"), a.user, number, message});
    return answer(&a, "ok_sms.gif", W("Tu mensaje se ha enviado correctamente."));
}

SimResponse DanetSite::smsPage(const SimRequest& request) const {
    const int index = sessionAccount(request);
    if (index < 0)
        return homePage(W("Tienes que entrar con tu usuario para enviar SMS."));
    const Account& a = m_accounts.at(index);
    const QByteArray content =
        W("<h2>SMS gratis</h2>\r\n<p>Te quedan <font size=\"4\"><strong> ") + QByteArray::number(a.credit) +
        W(" </strong></font> mensajes gratuitos.</p>\r\n"
          "<form name=\"sms\" method=\"post\" action=\"/sms/M-Direct.php\">\r\n"
          "Móvil: <input type=\"text\" name=\"numero\" maxlength=\"9\"><br>\r\n"
          "<input type=\"hidden\" name=\"lenSSig\" value=\"0\"><input type=\"hidden\" name=\"lenLSig\" value=\"0\">"
          "<input type=\"hidden\" name=\"lenSysSig\" value=\"0\"><input type=\"hidden\" name=\"msgCL\" "
          "value=\"99\">\r\n"
          "<textarea name=\"mensaje\" rows=\"4\" cols=\"30\"></textarea><br>\r\n"
          "<input type=\"image\" name=\"enviar\" src=\"/sms/img/enviar.gif\">\r\n</form>\r\n");
    return SimResponse::html(frame("SMS gratis", content));
}
