#include "danupsite.h"

#include "base/cp1252.h"

#include <QRandomGenerator>

namespace {

QByteArray outcomeNote(DanupSite::Outcome o) {
    switch (o) {
    case DanupSite::Outcome::Sent:
        return "envía";
    case DanupSite::Outcome::UsedUp:
        return "SMS agotados";
    case DanupSite::Outcome::LastSent:
        return "envía el último SMS del día";
    case DanupSite::Outcome::Blocked:
        return "cuenta bloqueada";
    }
    return {};
}

// The error box lives in a script file, so a page names it only where it shows the box.
QByteArray script() {
    return "<script type=\"text/javascript\" src=\"/js/caja.js\"></script>\r\n";
}

} // namespace

DanupSite::DanupSite() {
    addAccount({"demo", "demo", Outcome::Sent});
    addAccount({"agotado", "demo", Outcome::UsedUp});
    addAccount({"ultimo", "demo", Outcome::LastSent});
    addAccount({"bloqueado", "demo", Outcome::Blocked});
}

void DanupSite::addAccount(const Account& account) {
    m_accounts.append(account);
}

int DanupSite::findAccount(const QByteArray& user) const {
    const QByteArray wanted = user.trimmed().toLower();
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).user.toLower() == wanted)
            return i;
    }
    return -1;
}

QStringList DanupSite::demoAccounts() const {
    QStringList lines;
    for (const Account& a : m_accounts) {
        lines << QStringLiteral("DanUP: %1 / %2 (%3)")
                     .arg(Cp1252::toUnicode(a.user), Cp1252::toUnicode(a.password),
                          QString::fromUtf8(outcomeNote(a.outcome)));
    }
    lines << QStringLiteral("DanUP: cualquier otro usuario / cualquier contraseña (la caja de error llega tarde)");
    return lines;
}

SimResponse DanupSite::handle(const SimRequest& request) {
    const QByteArray path = request.path.toLower();
    if (path == "/" || path == "/index.cfm")
        return homePage();
    if (path == "/areaper/login_accion.cfm" && request.method == "POST")
        return login(request);
    if (path == "/sms/sms.cfm")
        return request.method == "POST" ? send(request) : homePage();
    return SimResponse::notFound(request.path);
}

QByteArray DanupSite::frame(const QByteArray& title, const QByteArray& content, const QByteArray& onload) const {
    QByteArray page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>\r\n"
                      "<title>DanUP - " +
                      title +
                      "</title>\r\n"
                      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
                      "<link rel=\"stylesheet\" href=\"/estilos/danup.css\" type=\"text/css\">\r\n" +
                      script() + "</head>\r\n";
    page += onload.isEmpty() ? QByteArray("<body>\r\n") : "<body onload=\"" + onload + "\">\r\n";
    page += "<div id=\"caja\" style=\"display:none\"></div>\r\n"
            "<div id=\"cabecera\"><a href=\"/\"><img src=\"/img/danup.gif\" alt=\"DanUP\" border=\"0\"></a></div>\r\n"
            "<div id=\"contenido\">\r\n" +
            content + "</div>\r\n" + W("<div id=\"pie\">DanUP - Tu portal de ocio</div>\r\n</body>\r\n</html>\r\n");
    return page;
}

SimResponse DanupSite::homePage() const {
    return SimResponse::html(
        frame("Inicio", W("<h2>SMS gratis</h2>\r\n"
                          "<p>Cada día repartimos 500 SMS gratis entre nuestros usuarios registrados: los primeros 250 "
                          "a las 12:00 y los restantes a las 20:00.</p>\r\n"
                          "<form method=\"post\" action=\"/areaper/login_accion.cfm\">\r\n"
                          "Usuario: <input type=\"text\" name=\"usuario\"> Contraseña: <input type=\"password\" "
                          "name=\"contrasena\"> <input type=\"submit\" value=\"Entrar\">\r\n</form>\r\n"
                          "<p><a href=\"/registro/registro.cfm\">Regístrate gratis</a></p>\r\n")));
}

SimResponse DanupSite::login(const SimRequest& request) {
    const int index = findAccount(request.formValue("usuario"));
    if (index < 0) {
        // An unknown user gets the invitation to register first; the error box comes only at the end, sent later.
        QByteArray content = W("<h2>Únete a DanUP</h2>\r\n"
                               "<p>Con tu cuenta de DanUP tienes SMS gratis cada día, correo con 50 MB, chat, foros "
                               "y concursos con premios todas las semanas.</p>\r\n"
                               "<p><a href=\"/registro/registro.cfm\">Regístrate gratis</a></p>\r\n");
        const QByteArray late = W("<script type=\"text/javascript\">showbox('El usuario no existe. ¿Quieres "
                                  "registrarte?');</script>\r\n");
        QByteArray page = frame(W("Área personal"), content + late);
        SimResponse r = SimResponse::html(page);
        r.firstWrite = page.indexOf(late);
        return r;
    }
    if (m_accounts.at(index).password != request.formValue("contrasena")) {
        return SimResponse::html(
            frame(W("Área personal"), W("<p>Vuelve a intentarlo.</p>\r\n"), W("showbox('Contraseña incorrecta')")));
    }

    const QByteArray cfid = QByteArray::number(++m_nextId);
    const QByteArray cftoken = QByteArray::number(QRandomGenerator::global()->bounded(10000000, 99999999));
    const QByteArray key = cfid + ':' + cftoken;
    m_sessions.put(key, index);
    SimResponse r = SimResponse::html(frame(W("Área personal"), W("<p>Entrando...</p>\r\n")), 302);
    r.headers << "Location: /areaper/index.cfm";
    r.headers << "Set-Cookie: CFID=" + cfid + ";path=/";
    r.headers << "Set-Cookie: CFTOKEN=" + cftoken + ";path=/";
    return r;
}

int DanupSite::sessionAccount(const SimRequest& request) const {
    const QByteArray cfid = request.cookie("CFID");
    const QByteArray cftoken = request.cookie("CFTOKEN");
    if (cfid.isEmpty() || cftoken.isEmpty())
        return -1;
    return m_sessions.value(cfid + ':' + cftoken, -1);
}

SimResponse DanupSite::send(const SimRequest& request) {
    auto page = [this](const QByteArray& content) { return SimResponse::html(frame("SMS gratis", content)); };
    const int index = sessionAccount(request);
    if (index < 0)
        return page(W("<p>Tienes que entrar en tu área personal para enviar SMS.</p>\r\n"));
    // The form is only accepted from the portal's own SMS page.
    if (!request.header("Referer").endsWith("/sms/sms.cfm"))
        return page(W("<p>Acceso no permitido.</p>\r\n"));
    const Account& a = m_accounts.at(index);
    const QByteArray number = request.formValue("numero").trimmed();
    bool digits = number.size() == 9 && number.startsWith('6');
    for (const char c : number)
        digits = digits && c >= '0' && c <= '9';
    if (!digits)
        return page(W("<p>El número de móvil no es correcto.</p>\r\n"));
    // The page is UTF-8; the record of deliveries keeps Windows-1252.
    const QByteArray message = Cp1252::fromUnicode(QString::fromUtf8(request.formValue("sms")));
    if (message.isEmpty())
        return page(W("<p>Escribe el texto del mensaje.</p>\r\n"));

    switch (a.outcome) {
    case Outcome::Sent:
        deliver({QStringLiteral("DanUP"), a.user, number, message});
        return page(W("<p><img src=\"/img/sms/enviado.gif\" alt=\"Enviado\"> Tu SMS ha sido enviado.</p>\r\n"));
    case Outcome::LastSent:
        deliver({QStringLiteral("DanUP"), a.user, number, message});
        return page(W("<p><img src=\"/img/sms/enviado.gif\" alt=\"Enviado\"> Tu SMS ha sido enviado.</p>\r\n"
                      "<p><img src=\"/img/sms/agotados.gif\" alt=\"Agotados\"> Era el último SMS de este turno. "
                      "Vuelve a las 12:00 o a las 20:00.</p>\r\n"));
    case Outcome::UsedUp:
        return page(W("<p><img src=\"/img/sms/agotados.gif\" alt=\"Agotados\"> Los SMS de hoy se han agotado. "
                      "Vuelve a las 12:00 o a las 20:00.</p>\r\n"));
    case Outcome::Blocked:
        break;
    }
    return page(W("<p>Tu cuenta está bloqueada. Escribe a soporte.</p>\r\n"));
}
