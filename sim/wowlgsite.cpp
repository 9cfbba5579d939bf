#include "wowlgsite.h"

#include "base/cp1252.h"

namespace {

const QByteArray kSessionCookie = "JSESSIONID";
constexpr int kMaxMessage = 160;

QByteArray newSessionId() {
    return SimRandomText("ABCDEF0123456789", 32);
}

// The pop-up pages answer with a script: an alert, then back or closed.
SimResponse popupAnswer(const QByteArray& text, bool close) {
    return SimResponse::html("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                             "charset=iso-8859-1\">\r\n</head>\r\n<body>\r\n<script language=\"javascript\">\r\n"
                             "alert('" +
                             text + "');\r\n" + (close ? "self.close();" : "history.back();") +
                             "\r\n</script>\r\n</body>\r\n</html>\r\n");
}

// The form carries the message as UTF-8; the site keeps it in Windows-1252.
QByteArray fromUtf8Form(const QByteArray& bytes) {
    return Cp1252::fromUnicode(QString::fromUtf8(bytes));
}

bool isMobile(const QByteArray& number) {
    if (number.size() != 9 || !number.startsWith('6'))
        return false;
    for (const char c : number) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

WowlgSite::WowlgSite() {
    addAccount({"demo", "demo", 5, 12, false, 0, {}});
    addAccount({"sinpuntos", "demo", 0, 0, false, 0, {}});
    addAccount({"obras", "demo", 5, 12, true, 0, {}});
}

void WowlgSite::addAccount(const Account& account) {
    m_accounts.append(account);
}

int WowlgSite::findAccount(const QByteArray& user) const {
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).user == user)
            return i;
    }
    return -1;
}

QPair<int, int> WowlgSite::points(const QByteArray& user) const {
    const int i = findAccount(user);
    return i < 0 ? qMakePair(-1, -1) : qMakePair(m_accounts.at(i).gold, m_accounts.at(i).silver);
}

int WowlgSite::sessionAccount(const SimRequest& request) const {
    const QByteArray session = request.cookie(kSessionCookie);
    return session.isEmpty() ? -1 : m_sessions.value(session, -1);
}

QStringList WowlgSite::demoAccounts() const {
    QStringList lines;
    for (const Account& a : m_accounts) {
        QString line = QStringLiteral("WOWLG: %1 / %2 (%3 puntos de oro, %4 de plata")
                           .arg(Cp1252::toUnicode(a.user), Cp1252::toUnicode(a.password))
                           .arg(a.gold)
                           .arg(a.silver);
        if (a.maintenance)
            line += QStringLiteral(", SMS en mantenimiento");
        lines << line + QLatin1Char(')');
    }
    return lines;
}

SimResponse WowlgSite::handle(const SimRequest& request) {
    if (request.host.startsWith("miembros.")) {
        if (request.path == "/general/member_join.jsp")
            return joinPage();
        return SimResponse::notFound(request.path);
    }
    if (request.path == "/" || request.path == "/enjoy/main.jsp")
        return mainPage(request);
    if (request.path == "/general/login.jsp")
        return loginPage();
    if (request.path == "/general/pop_login_proc.jsp")
        return request.method == "POST" ? login(request) : loginPage();
    if (request.path == "/enjoy/emoticon_main.jsp")
        return emoticonPage(request);
    if (request.path == "/popup/popup_sms_send.jsp")
        return send(request);
    if (request.path == "/enjoy/emoticon_history.jsp")
        return historyPage(request);
    return SimResponse::notFound(request.path);
}

QByteArray WowlgSite::frame(const QByteArray& title, const QByteArray& content) const {
    QByteArray page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
                      "<html>\r\n<head>\r\n<title>LG Mobile - " +
                      title +
                      "</title>\r\n"
                      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
                      "<style type=\"text/css\">\r\n"
                      "body { font-family: Dotum, Arial, sans-serif; font-size: 12px; margin: 0; color: #333333; }\r\n"
                      "#cabecera { background-color: #a50034; height: 60px; padding: 0 20px; color: #ffffff; }\r\n"
                      "#cabecera a { color: #ffffff; font-weight: bold; text-decoration: none; margin-right: 15px; "
                      "}\r\n"
                      "#contenido { width: 740px; margin: 15px auto; }\r\n"
                      "h1 { font-size: 15px; color: #a50034; }\r\n"
                      ".puntos { background-color: #f6f0e0; border: 1px solid #d8c89a; padding: 8px; }\r\n"
                      "table.historial { width: 100%; border-collapse: collapse; }\r\n"
                      "table.historial td, table.historial th { border: 1px solid #dddddd; padding: 3px; }\r\n"
                      "</style>\r\n</head>\r\n<body>\r\n"
                      "<div id=\"cabecera\"><h2>LG Mobile &middot; Enjoy</h2>\r\n"
                      "<a href=\"/enjoy/main.jsp\">Inicio</a>"
                      "<a href=\"/enjoy/emoticon_main.jsp?menu=emoticon\">Emoticonos y SMS</a>"
                      "<a href=\"/enjoy/emoticon_history.jsp?menu=emoticon\">Mis puntos</a></div>\r\n"
                      "<div id=\"contenido\">\r\n";
    page += content;
    page += W("</div>\r\n<p align=\"center\">&copy; LG Electronics España. Todos los derechos reservados.</p>\r\n"
              "</body>\r\n</html>\r\n");
    return page;
}

SimResponse WowlgSite::mainPage(const SimRequest& request) const {
    const int index = sessionAccount(request);
    QByteArray content;
    if (index >= 0) {
        content = "<h1>Hola, " + simHtmlEscape(m_accounts.at(index).user) + "</h1>\r\n";
        content += W("<p>Envía SMS gratis desde la sección de emoticonos. Cada SMS cuesta un punto de plata; un "
                     "punto de oro vale diez de plata.</p>\r\n");
    } else {
        content = W("<h1>Bienvenido a LG Mobile</h1>\r\n<p>Regístrate gratis y recibe 5 puntos de oro para enviar "
                    "SMS a cualquier móvil.</p>\r\n<p><a href=\"/general/login.jsp\">Entrar</a></p>\r\n");
    }
    return SimResponse::html(frame("Enjoy", content));
}

SimResponse WowlgSite::loginPage() const {
    const QByteArray content = W("<h1>Identificación</h1>\r\n"
                                 "<form name=\"login\" method=\"post\" action=\"/general/pop_login_proc.jsp\">\r\n"
                                 "<input type=\"hidden\" name=\"returl\" value=\"\">\r\n"
                                 "<input type=\"hidden\" name=\"localurl\" value=\"\">\r\n"
                                 "<input type=\"hidden\" name=\"caller\" value=\"main\">\r\n"
                                 "Usuario: <input type=\"text\" name=\"userid\" size=\"15\"><br>\r\n"
                                 "Contraseña: <input type=\"password\" name=\"passwd\" size=\"15\"><br>\r\n"
                                 "<input type=\"submit\" value=\"Entrar\">\r\n"
                                 "</form>\r\n");
    return SimResponse::html(frame(W("Identificación"), content));
}

SimResponse WowlgSite::login(const SimRequest& request) {
    const int index = findAccount(request.formValue("userid"));
    if (index < 0 || m_accounts.at(index).password != request.formValue("passwd"))
        return popupAnswer(W("El usuario o la contraseña no son correctos."), false);

    const QByteArray session = m_sessions.open(index, newSessionId);

    QByteArray host = request.header("Host");
    if (host.isEmpty())
        host = request.host;
    const QByteArray target = "http://" + host + "/enjoy/main.jsp";
    SimResponse response = SimResponse::html("<html><body><a href=\"" + simHtmlEscape(target) +
                                             "\">/enjoy/main.jsp</a></body></html>\r\n");
    response.status = 302;
    response.headers << "Location: " + target;
    response.headers << "Set-Cookie: " + kSessionCookie + '=' + session + "; Path=/";
    response.headers << "Set-Cookie: LGM_USER=" + m_accounts.at(index).user.toHex() + "; Path=/";
    return response;
}

SimResponse WowlgSite::emoticonPage(const SimRequest& request) const {
    if (sessionAccount(request) < 0)
        return loginPage();
    const QByteArray content = W("<h1>Emoticonos y SMS</h1>\r\n"
                                 "<form name=\"smsForm\" method=\"post\" action=\"/popup/popup_sms_send.jsp\">\r\n"
                                 "<input type=\"hidden\" name=\"menu\" value=\"emoticon\">\r\n"
                                 "<input type=\"hidden\" name=\"sortType\" value=\"2\">\r\n"
                                 "<textarea name=\"smsMessage\" rows=\"4\" cols=\"20\"></textarea><br>\r\n"
                                 "<input type=\"hidden\" name=\"availableByte\" value=\"70\">\r\n"
                                 "Móvil: <input type=\"text\" name=\"recver_phone_num\" size=\"10\">\r\n"
                                 "<input type=\"hidden\" name=\"recver_phone_num_real\" value=\"\">\r\n"
                                 "<input type=\"submit\" value=\"Enviar\">\r\n"
                                 "</form>\r\n");
    return SimResponse::html(frame("Emoticonos", content));
}

SimResponse WowlgSite::send(const SimRequest& request) {
    const int index = sessionAccount(request);
    if (index < 0)
        return popupAnswer(W("Debes identificarte para enviar SMS."), false);
    Account& a = m_accounts[index];
    if (m_maintenance || a.maintenance)
        return SimResponse::html(
            W("<html><body>\r\n<p>Se están produciendo cambios en nuestros sistema. El servicio de SMS está "
              "desactivado temporalmente; disculpa las molestias.</p>\r\n</body></html>\r\n"));

    const QByteArray number = request.formValue("recver_phone_num").trimmed();
    if (!isMobile(number) || request.formValue("recver_phone_num_real").trimmed() != number)
        return popupAnswer(W("El número de móvil no es correcto."), false);
    const QByteArray message = fromUtf8Form(request.formValue("smsMessage"));
    if (message.isEmpty())
        return popupAnswer(W("Escribe el mensaje."), false);
    if (message.size() > kMaxMessage)
        return popupAnswer(W("El mensaje es demasiado largo."), false);
    if (a.sentThisMonth >= kMonthlyLimit)
        return popupAnswer(W("Ya has enviado los 10 SMS de este mes."), false);
    if (a.silver <= 0 && a.gold > 0) {
        --a.gold;
        a.silver += 10;
    }
    if (a.silver <= 0)
        return popupAnswer(W("No tienes puntos suficientes para enviar el SMS."), false);

    --a.silver;
    ++a.sentThisMonth;
    a.history.append({number, message});
    deliver({QStringLiteral("WOWLG"), a.user, number, message});
    return popupAnswer(W("Tu mensaje ha sido enviado."), true);
}

SimResponse WowlgSite::historyPage(const SimRequest& request) const {
    const int index = sessionAccount(request);
    if (index < 0)
        return loginPage();
    const Account& a = m_accounts.at(index);
    QByteArray content = W("<h1>Mis puntos</h1>\r\n<div class=\"puntos\">\r\n<b>Oro : ") + QByteArray::number(a.gold) +
                         "</b> &nbsp; <b>Plata : " + QByteArray::number(a.silver) + "</b>\r\n</div>\r\n";
    content += W("<h1>SMS enviados este mes</h1>\r\n<table class=\"historial\">\r\n<tr><th>Móvil</th><th>Mensaje"
                 "</th></tr>\r\n");
    for (const auto& [number, message] : a.history)
        content += "<tr><td>" + number + "</td><td>" + simHtmlEscape(message) + "</td></tr>\r\n";
    content += "</table>\r\n";
    return SimResponse::html(frame("Mis puntos", content));
}

SimResponse WowlgSite::joinPage() const {
    const QByteArray content = W("<h1>Hazte miembro</h1>\r\n<p>Necesitas una dirección de correo verdadera: te "
                                 "enviaremos la contraseña. Al registrarte recibes 5 puntos de oro.</p>\r\n");
    return SimResponse::html(frame("Registro", content));
}
