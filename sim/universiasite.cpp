#include "universiasite.h"

#include "base/cp1252.h"

namespace {

const QByteArray kSessionCookie = "JSESSIONID";
const QByteArray kSmsPage = "/servicios/sms/index.jsp";

QByteArray newSessionId() {
    return SimRandomText("ABCDEF0123456789", 32);
}

QByteArray loginForm() {
    return W("<form method=\"post\" action=\"/includes/blocks/login.jsp\">\r\n"
             "<p>Usuario: <input type=\"text\" name=\"nombreUser\" size=\"15\"> "
             "Contraseña: <input type=\"password\" name=\"nombrePassword\" size=\"10\"> "
             "<input type=\"submit\" value=\"Entrar\"></p>\r\n"
             "</form>\r\n");
}

} // namespace

UniversiaSite::UniversiaSite() {
    addAccount({"demo", "demo", "Demo Tarvelo", 5});
    addAccount({"agotado", "demo", "Cuenta Agotada", 0});
}

void UniversiaSite::addAccount(const Account& account) {
    m_accounts.append(account);
}

int UniversiaSite::findAccount(const QByteArray& user) const {
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).user == user)
            return i;
    }
    return -1;
}

int UniversiaSite::credit(const QByteArray& user) const {
    const int i = findAccount(user);
    return i < 0 ? -1 : m_accounts.at(i).credit;
}

QStringList UniversiaSite::demoAccounts() const {
    QStringList lines;
    for (const Account& a : m_accounts) {
        lines << QStringLiteral("Universia: %1 / %2 (%3 SMS)")
                     .arg(Cp1252::toUnicode(a.user), Cp1252::toUnicode(a.password))
                     .arg(a.credit);
    }
    return lines;
}

int UniversiaSite::sessionAccount(const SimRequest& request) const {
    const QByteArray session = request.cookie(kSessionCookie);
    return session.isEmpty() ? -1 : m_sessions.value(session, -1);
}

SimResponse UniversiaSite::handle(const SimRequest& request) {
    if (request.path == "/servicios/sms/cierraSesion.jsp")
        return closeSession(request);
    if (request.path == "/includes/blocks/login.jsp")
        return login(request);
    if (request.path == kSmsPage)
        return smsPage(request);
    if (request.path == "/servicios/sms/concurso.jsp") {
        return SimResponse::html(
            frame("CONCURSO-UNIVERSIA", W("<h1>¡Gana un portátil!</h1>\r\n<p>Participa en el concurso de Universia "
                                          "enviando tus SMS desde el portal.</p>\r\n")));
    }
    if (request.path == "/" || request.path == "/index.jsp") {
        return SimResponse::html(frame("Universia", W("<h1>Universia</h1>\r\n<p>El portal de los universitarios. "
                                                      "Los usuarios registrados envían 5 SMS gratis al mes.</p>\r\n") +
                                                        loginForm()));
    }
    if (request.path == "/nuevoRegistro/index.jsp") {
        return SimResponse::html(
            frame("Universia - Registro", W("<h1>Registro</h1>\r\n<p>El registro se hace con el móvil: te enviamos la "
                                            "contraseña por SMS.</p>\r\n")));
    }
    return SimResponse::notFound(request.path);
}

QByteArray UniversiaSite::frame(const QByteArray& title, const QByteArray& content) const {
    QByteArray page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>\r\n";
    if (!title.isEmpty())
        page += "<title>" + title + "</title>\r\n";
    page += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
            "<style type=\"text/css\">\r\n"
            "body { font-family: Arial, Helvetica, sans-serif; font-size: 12px; margin: 0; color: #222222; }\r\n"
            "#cabecera { background-color: #b5121b; color: #ffffff; padding: 12px 20px; font-size: 20px; "
            "font-weight: bold; }\r\n"
            "#contenido { margin: 15px 20px; }\r\n"
            "h1 { font-size: 16px; color: #b5121b; }\r\n"
            ".ok { color: #006600; font-weight: bold; font-size: 14px; }\r\n"
            ".error { color: #b00000; font-weight: bold; }\r\n"
            ".nota { color: #666666; font-size: 11px; }\r\n"
            "</style>\r\n</head>\r\n<body>\r\n<div id=\"cabecera\">Universia</div>\r\n<div id=\"contenido\">\r\n";
    page += content;
    page += W("</div>\r\n</body>\r\n</html>\r\n");
    return page;
}

SimResponse UniversiaSite::closeSession(const SimRequest& request) {
    const QByteArray session = request.cookie(kSessionCookie);
    if (!session.isEmpty())
        m_sessions.close(session);
    // No title: a browser names this page by its address.
    SimResponse response = SimResponse::html(frame(QByteArray(), W("<p>Has cerrado la sesión.</p>\r\n")));
    response.headers << "Set-Cookie: " + kSessionCookie + "=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT";
    return response;
}

SimResponse UniversiaSite::login(const SimRequest& request) {
    const int index = findAccount(request.formValue("nombreUser"));
    if (index < 0 || m_accounts.at(index).password != request.formValue("nombrePassword")) {
        return SimResponse::html(
            frame("Universia - Acceso",
                  W("<h1>Acceso</h1>\r\n<p class=\"error\">Usuario o contraseña incorrectos.</p>\r\n") + loginForm()));
    }
    const QByteArray session = m_sessions.open(index, newSessionId);
    SimResponse response = SimResponse::html(
        frame("Universia - Acceso", "<h1>Bienvenido, " + simHtmlEscape(m_accounts.at(index).name) +
                                        W("</h1>\r\n<p><a href=\"") + kSmsPage + W("\">Enviar SMS</a></p>\r\n")));
    response.headers << "Set-Cookie: " + kSessionCookie + '=' + session + "; Path=/";
    return response;
}

SimResponse UniversiaSite::smsPage(const SimRequest& request) {
    const int index = sessionAccount(request);
    if (index < 0) {
        return SimResponse::html(
            frame("Universia - SMS", W("<h1>SMS gratis</h1>\r\n<p class=\"error\">Identifícate para enviar "
                                       "mensajes.</p>\r\n") +
                                         loginForm()));
    }
    if (request.method == "POST" && request.hasFormValue("movil"))
        return send(request, index);
    const Account& a = m_accounts.at(index);
    QByteArray content = W("<h1>SMS gratis</h1>\r\n<p>Te quedan ") + QByteArray::number(a.credit) +
                         W(" mensajes este mes.</p>\r\n"
                           "<form name=\"sms\" method=\"post\" action=\"") +
                         kSmsPage +
                         W("\">\r\n"
                           "<p>Móvil: <input type=\"text\" name=\"movil\" size=\"12\" maxlength=\"9\"></p>\r\n"
                           "<p>Mensaje:<br><textarea name=\"mensaje\" rows=\"4\" cols=\"40\"></textarea></p>\r\n"
                           "<p><input type=\"submit\" name=\"enviar\" value=\"Enviar\"></p>\r\n"
                           "</form>\r\n"
                           "<script type=\"text/javascript\">window.open(\"/servicios/sms/concurso.jsp\", "
                           "\"concurso\", \"width=420,height=300\");</script>\r\n");
    return SimResponse::html(frame("Universia - SMS", content));
}

SimResponse UniversiaSite::send(const SimRequest& request, int index) {
    Account& a = m_accounts[index];
    const QByteArray number = request.formValue("movil").trimmed();
    const QByteArray message = request.formValue("mensaje");
    bool digits = number.size() == 9 && number.startsWith('6');
    for (const char c : number)
        digits = digits && c >= '0' && c <= '9';
    QByteArray outcome;
    if (!digits)
        outcome = W("<p class=\"error\">El móvil debe tener 9 cifras y empezar por 6.</p>\r\n");
    else if (message.isEmpty())
        outcome = W("<p class=\"error\">Escribe el mensaje.</p>\r\n");
    else if (a.credit <= 0)
        outcome = W("<p class=\"error\">Ya has enviado los 5 mensajes de este mes.</p>\r\n");
    if (outcome.isEmpty()) {
        --a.credit;
        deliver({QStringLiteral("Universia"), a.user, number, message});
        outcome = W("<h1 class=\"ok\">Mensaje Enviado</h1>\r\n<p>Mensaje Enviado al ") + number + W(". Te quedan ") +
                  QByteArray::number(a.credit) + W(" mensajes este mes.</p>\r\n");
    }
    return SimResponse::html(
        frame("Universia - SMS", outcome + W("<p><a href=\"") + kSmsPage + W("\">Enviar otro mensaje</a></p>\r\n")));
}
