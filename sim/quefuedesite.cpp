#include "quefuedesite.h"

#include "base/cp1252.h"

namespace {

const QByteArray kSessionCookie = "QFSESION";

QByteArray newSessionId() {
    return SimRandomText("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 24);
}

// The site's own login form; the program learns its field names from its support page.
QByteArray loginForm() {
    return W("<form method=\"post\" action=\"/registro.asp\">\r\n"
             "<p>Usuario: <input type=\"text\" name=\"usuario\" size=\"15\"> "
             "Clave: <input type=\"password\" name=\"clave\" size=\"10\"> "
             "<input type=\"submit\" name=\"entrar\" value=\"Entrar\"></p>\r\n"
             "</form>\r\n");
}

QByteArray linkBack() {
    return W("<p><a href=\"/sms.asp\">Enviar otro SMS</a></p>\r\n");
}

} // namespace

QuefuedeSite::QuefuedeSite() {
    addAccount({"demo", "demo", 5});
}

void QuefuedeSite::addAccount(const Account& account) {
    m_accounts.append(account);
}

int QuefuedeSite::findAccount(const QByteArray& user) const {
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).user == user)
            return i;
    }
    return -1;
}

int QuefuedeSite::credit(const QByteArray& user) const {
    const int i = findAccount(user);
    return i < 0 ? -1 : m_accounts.at(i).credit;
}

QStringList QuefuedeSite::demoAccounts() const {
    QStringList lines;
    for (const Account& a : m_accounts) {
        lines << QStringLiteral("Quefuede: %1 / %2 (%3 SMS)")
                     .arg(Cp1252::toUnicode(a.user), Cp1252::toUnicode(a.password))
                     .arg(a.credit);
    }
    return lines;
}

int QuefuedeSite::sessionAccount(const SimRequest& request) const {
    const QByteArray session = request.cookie(kSessionCookie);
    return session.isEmpty() ? -1 : m_sessions.value(session, -1);
}

SimResponse QuefuedeSite::handle(const SimRequest& request) {
    if (request.path == "/registro.asp")
        return request.method == "POST" ? login(request) : SimResponse::html(frame("Quefuede - Registro", loginForm()));
    if (request.path == "/sms.asp")
        return smsPage(request);
    if (request.path == "/enviar.asp" && request.method == "POST")
        return send(request);
    if (request.path == "/resultado.asp")
        return result(request);
    if (request.path == "/" || request.path == "/index.asp") {
        return SimResponse::html(frame(
            "Quefuede", W("<h1>Quefuede</h1>\r\n<p>5 SMS gratis al mes a cualquier móvil.</p>\r\n") + loginForm()));
    }
    return SimResponse::notFound(request.path);
}

QByteArray QuefuedeSite::frame(const QByteArray& title, const QByteArray& content) const {
    return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>\r\n<title>" + title +
           "</title>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
           "<style type=\"text/css\">\r\n"
           "body { font-family: Verdana, Arial, sans-serif; font-size: 12px; background-color: #fff8e7; }\r\n"
           "h1 { font-size: 18px; color: #e07000; }\r\n"
           ".ok { color: #006600; font-weight: bold; }\r\n"
           ".error { color: #b00000; font-weight: bold; }\r\n"
           "</style>\r\n</head>\r\n<body>\r\n" +
           content + "</body>\r\n</html>\r\n";
}

SimResponse QuefuedeSite::login(const SimRequest& request) {
    if (!request.hasFormValue("entrar")) {
        return SimResponse::html(
            frame("Quefuede - Registro", W("<p class=\"error\">Formulario incompleto.</p>\r\n") + loginForm()));
    }
    const int index = findAccount(request.formValue("usuario"));
    if (index < 0 || m_accounts.at(index).password != request.formValue("clave")) {
        return SimResponse::html(
            frame("Quefuede - Registro", W("<p class=\"error\">Usuario o clave incorrectos.</p>\r\n") + loginForm()));
    }
    const QByteArray session = m_sessions.open(index, newSessionId);
    SimResponse response = SimResponse::html(
        frame("Quefuede - Registro", "<h1>Hola, " + simHtmlEscape(m_accounts.at(index).user) +
                                         W("</h1>\r\n<p><a href=\"/sms.asp\">Enviar SMS</a></p>\r\n")));
    response.headers << "Set-Cookie: " + kSessionCookie + '=' + session + "; path=/";
    return response;
}

SimResponse QuefuedeSite::smsPage(const SimRequest& request) const {
    const int index = sessionAccount(request);
    if (index < 0) {
        return SimResponse::html(frame("Quefuede - SMS", W("<p class=\"error\">Debes identificarte para enviar "
                                                           "SMS.</p>\r\n") +
                                                             loginForm()));
    }
    const QByteArray content = W("<h1>Enviar SMS</h1>\r\n<p>Te quedan ") +
                               QByteArray::number(m_accounts.at(index).credit) +
                               W(" SMS este mes.</p>\r\n"
                                 "<form name=\"envio\" method=\"post\" action=\"/enviar.asp\">\r\n"
                                 "<p>Móvil: <input type=\"text\" name=\"movil\" size=\"12\" maxlength=\"9\"></p>\r\n"
                                 "<p>Mensaje:<br><textarea name=\"mensaje\" rows=\"4\" cols=\"40\"></textarea></p>\r\n"
                                 "<p><input type=\"submit\" value=\"Enviar\"></p>\r\n"
                                 "</form>\r\n");
    return SimResponse::html(frame("Quefuede - SMS", content));
}

SimResponse QuefuedeSite::send(const SimRequest& request) {
    const int index = sessionAccount(request);
    QByteArray reason;
    const QByteArray number = request.formValue("movil").trimmed();
    const QByteArray message = request.formValue("mensaje");
    bool digits = number.size() == 9 && number.startsWith('6');
    for (const char c : number)
        digits = digits && c >= '0' && c <= '9';
    if (index < 0)
        reason = "sesion";
    else if (!digits)
        reason = "movil";
    else if (message.isEmpty())
        reason = "mensaje";
    else if (m_accounts.at(index).credit <= 0)
        reason = "agotado";
    QByteArray location = "/resultado.asp?envio=" + QByteArray::number(++m_sends);
    if (reason.isEmpty()) {
        Account& a = m_accounts[index];
        --a.credit;
        deliver({QStringLiteral("Quefuede"), a.user, number, message});
        location += "&resultado=ok";
    } else {
        location += "&resultado=error&motivo=" + reason;
    }
    SimResponse response =
        SimResponse::html("<html><body><a href=\"" + location + "\">Resultado</a></body></html>", 302);
    response.headers << "Location: " + location;
    return response;
}

SimResponse QuefuedeSite::result(const SimRequest& request) const {
    if (request.queryValue("resultado") == "ok") {
        return SimResponse::html(
            frame("Quefuede - SMS", W("<p class=\"ok\">Tu SMS se ha enviado.</p>\r\n") + linkBack()));
    }
    const QByteArray reason = request.queryValue("motivo");
    QByteArray text = W("No se ha podido enviar el SMS.");
    if (reason == "movil")
        text = W("El móvil debe tener 9 cifras y empezar por 6.");
    else if (reason == "mensaje")
        text = W("Escribe el mensaje.");
    else if (reason == "agotado")
        text = W("Ya has enviado los 5 SMS de este mes.");
    else if (reason == "sesion")
        text = W("Tu sesión ha caducado; vuelve a identificarte.");
    return SimResponse::html(frame("Quefuede - SMS", "<p class=\"error\">" + text + "</p>\r\n" + linkBack()));
}
