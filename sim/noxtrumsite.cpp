#include "noxtrumsite.h"

#include "base/cp1252.h"

namespace {

const QByteArray kSessionCookie = "JSESSIONID";
constexpr int kMaxMessage = 104;

QByteArray newSessionId() {
    return SimRandomText("ABCDEF0123456789", 32);
}

// The form carries the text as UTF-8; the site keeps it in Windows-1252.
QByteArray fromUtf8Form(const QByteArray& bytes) {
    return Cp1252::fromUnicode(QString::fromUtf8(bytes));
}

// What the SMS gateway behind the portal takes: plain letters, digits, common punctuation and a few Spanish letters.
// "Ñ", braces, brackets, "&", "~" and the like are refused.
bool textAccepted(const QByteArray& text) {
    static const QByteArray kAllowed = W(" \r\n.,;:¿?¡!()'\"-_/@*+=%#$ñçüÇÜáéíóú");
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain && !kAllowed.contains(c))
            return false;
    }
    return true;
}

bool isNumber(const QByteArray& number) {
    if (number.size() < 9 || number.size() > 15)
        return false;
    for (const char c : number) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

QByteArray searchForm(const QByteArray& query = {}) {
    return "<form method=\"post\" action=\"/web/resultados.jsp\">\r\n"
           "<input type=\"text\" name=\"query\" size=\"50\" value=\"" +
           simHtmlEscape(query) +
           "\">\r\n"
           "<input type=\"submit\" name=\"buscar\" value=\"Encontrar\">\r\n"
           "</form>\r\n";
}

} // namespace

NoxtrumSite::NoxtrumSite() {
    addAccount({"34600000001", "demo", 20, 0, false, 0});
    addAccount({"34600000002", "demo", 0, 5, false, 0});
    addAccount({"34600000003", "demo", 0, 0, false, 0});
    addAccount({"34600000004", "demo", 20, 0, true, 0});
}

void NoxtrumSite::addAccount(const Account& account) {
    m_accounts.append(account);
}

int NoxtrumSite::findAccount(const QByteArray& phone) const {
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).phone == phone)
            return i;
    }
    return -1;
}

int NoxtrumSite::balance(const QByteArray& phone) const {
    const int i = findAccount(phone);
    return i < 0 ? -1 : m_accounts.at(i).balance;
}

int NoxtrumSite::searches(const QByteArray& phone) const {
    const int i = findAccount(phone);
    return i < 0 ? -1 : m_accounts.at(i).searches;
}

QStringList NoxtrumSite::demoAccounts() const {
    QStringList lines;
    for (const Account& a : m_accounts) {
        QString line = QStringLiteral("Noxtrum: %1 / %2 (%3 SMS")
                           .arg(Cp1252::toUnicode(a.phone), Cp1252::toUnicode(a.password))
                           .arg(a.balance);
        if (a.searchesPerSms > 0)
            line += QStringLiteral(", 1 SMS cada %1 búsquedas").arg(a.searchesPerSms);
        else if (a.balance == 0)
            line += QStringLiteral(", las búsquedas no dan SMS");
        if (a.balanceHidden)
            line += QStringLiteral(", saldo no visible");
        lines << line + QLatin1Char(')');
    }
    return lines;
}

SimResponse NoxtrumSite::handle(const SimRequest& request) {
    if (request.path == "/" || request.path == "/index.jsp")
        return homePage(request);
    if (request.path == "/sms" && request.method == "POST" && request.queryValue("accion") == "2")
        return login(request);
    if (request.path == "/sms.jsp")
        return smsPage(request);
    if (request.path == "/sms_ok.jsp" && request.method == "POST")
        return send(request);
    if (request.path == "/web/resultados.jsp")
        return search(request);
    return SimResponse::notFound(request.path);
}

QByteArray NoxtrumSite::knownSession(const SimRequest& request) const {
    const QByteArray session = request.cookie(kSessionCookie);
    return m_sessions.contains(session) ? session : QByteArray();
}

QByteArray NoxtrumSite::openSession() {
    return m_sessions.open(-1, newSessionId);
}

QByteArray NoxtrumSite::frame(const QByteArray& title, const QByteArray& content) const {
    QByteArray page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
                      "<html>\r\n<head>\r\n<title>Noxtrum - " +
                      title +
                      "</title>\r\n"
                      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
                      "<style type=\"text/css\">\r\n"
                      "body { font-family: Arial, Helvetica, sans-serif; font-size: 13px; margin: 0; }\r\n"
                      "#cabecera { background-color: #1d2f5e; padding: 10px 20px; color: #ffffff; }\r\n"
                      "#cabecera a { color: #ffd200; margin-right: 15px; }\r\n"
                      "#contenido { width: 760px; margin: 15px auto; }\r\n"
                      ".txtSMS { font-size: 18px; font-weight: bold; color: #c00000; }\r\n"
                      ".resultado { margin-bottom: 12px; }\r\n"
                      ".resultado a { font-size: 15px; color: #1d2f5e; }\r\n"
                      ".url { color: #008000; }\r\n"
                      "</style>\r\n</head>\r\n<body>\r\n"
                      "<div id=\"cabecera\"><b>Noxtrum</b> &nbsp; <a href=\"/\">Buscador</a>"
                      "<a href=\"/sms.jsp\">SMS gratis</a></div>\r\n"
                      "<div id=\"contenido\">\r\n";
    page += content;
    page += W("</div>\r\n<p align=\"center\">&copy; Noxtrum. Busca y gana SMS gratis.</p>\r\n</body>\r\n</html>\r\n");
    return page;
}

SimResponse NoxtrumSite::homePage(const SimRequest& request) {
    QByteArray session = knownSession(request);
    const bool fresh = session.isEmpty();
    if (fresh)
        session = openSession();
    QByteArray content = W("<h1>Busca en la web</h1>\r\n") + searchForm();
    content += W("<h2>SMS gratis</h2>\r\n<p>Cada búsqueda que haces en Noxtrum suma para tus SMS gratis: hasta 20 "
                 "SMS al día a cualquier móvil.</p>\r\n"
                 "<form method=\"post\" action=\"/sms?accion=2\">\r\n"
                 "Teléfono: <input type=\"text\" name=\"telefono\" value=\"00\" size=\"16\">\r\n"
                 "Clave: <input type=\"password\" name=\"clave\" size=\"10\">\r\n"
                 "<input type=\"submit\" value=\"Entrar\">\r\n</form>\r\n");
    SimResponse response = SimResponse::html(frame("Buscador", content));
    if (fresh)
        response.headers << "Set-Cookie: " + kSessionCookie + '=' + session + "; Path=/";
    return response;
}

SimResponse NoxtrumSite::login(const SimRequest& request) {
    QByteArray session = knownSession(request);
    const bool fresh = session.isEmpty();
    if (fresh)
        session = openSession();

    const QByteArray telefono = request.formValue("telefono").trimmed();
    const int index = telefono.startsWith("00") ? findAccount(telefono.mid(2)) : -1;
    QByteArray content;
    if (index < 0 || m_accounts.at(index).password != request.formValue("clave")) {
        m_sessions.put(session, -1);
        content = W("<h1>SMS gratis</h1>\r\n<p class=\"error\">ERROR DE LOGIN</p>\r\n<p>Comprueba el teléfono (con "
                    "00 y el prefijo del país) y la clave.</p>\r\n");
    } else {
        m_sessions.put(session, index);
        const Account& a = m_accounts.at(index);
        content = W("<h1>SMS gratis</h1>\r\n");
        if (a.balanceHidden)
            content += W("<p>Te quedan <span class=\"txtSMS\">--</span> SMS hoy (contador no disponible)</p>\r\n");
        else if (a.balance > 0)
            content += W("<p>Te quedan <span class=\"txtSMS\">") + QByteArray::number(a.balance) +
                       W("</span> SMS hoy</p>\r\n");
        else
            content += W("<p>No tienes mensajes acumulados. Realiza búsquedas en Noxtrum para conseguir más.</p>\r\n");
        content += W("<p><a href=\"/sms.jsp\">Enviar un SMS</a></p>\r\n");
    }
    SimResponse response = SimResponse::html(frame("SMS gratis", content));
    if (fresh)
        response.headers << "Set-Cookie: " + kSessionCookie + '=' + session + "; Path=/";
    return response;
}

SimResponse NoxtrumSite::smsPage(const SimRequest& request) const {
    const QByteArray session = knownSession(request);
    if (session.isEmpty() || m_sessions.value(session, -1) < 0)
        return SimResponse::html(frame("SMS gratis", W("<p>Entra con tu teléfono y tu clave.</p>\r\n")));
    const QByteArray content = W("<h1>Enviar SMS</h1>\r\n<form method=\"post\" action=\"/sms_ok.jsp\">\r\n"
                                 "Números: <input type=\"text\" name=\"numeros\" size=\"30\"><br>\r\n"
                                 "<textarea name=\"textoSMS\" rows=\"4\" cols=\"30\"></textarea><br>\r\n"
                                 "<input type=\"checkbox\" name=\"acepto\"> Acepto las condiciones<br>\r\n"
                                 "<input type=\"submit\" name=\"submit\" value=\"Enviar SMS\">\r\n</form>\r\n");
    return SimResponse::html(frame("Enviar SMS", content));
}

SimResponse NoxtrumSite::send(const SimRequest& request) {
    auto page = [this](const QByteArray& text) {
        return SimResponse::html(frame("Enviar SMS", "<h1>Enviar SMS</h1>\r\n<p>" + text + "</p>\r\n"));
    };
    const QByteArray session = knownSession(request);
    const int index = session.isEmpty() ? -1 : m_sessions.value(session, -1);
    if (index < 0)
        return page(W("Tu sesión ha caducado. Vuelve a entrar con tu teléfono y tu clave."));
    if (request.formValue("acepto") != "on")
        return page(W("Debes aceptar las condiciones del servicio."));
    Account& a = m_accounts[index];
    if (a.balance <= 0)
        return page(W("No tienes mensajes acumulados. Realiza búsquedas en Noxtrum para conseguir más."));
    const QByteArray number = request.formValue("numeros").trimmed();
    if (!isNumber(number))
        return page(W("El número de destino no es correcto. Escríbelo con el prefijo del país, sin + ni 00."));
    const QByteArray message = fromUtf8Form(request.formValue("textoSMS"));
    if (message.isEmpty())
        return page(W("Escribe el texto del mensaje."));
    if (message.size() > kMaxMessage || !textAccepted(message))
        return page("Lo sentimos, su mensaje no ha podido ser enviado.");

    --a.balance;
    deliver({QStringLiteral("Noxtrum"), a.phone, number, message});
    return page("El mensaje se envi&oacute; correctamente.");
}

SimResponse NoxtrumSite::search(const SimRequest& request) {
    QByteArray query = request.formValue("query");
    if (query.isEmpty())
        query = request.queryValue("query");
    const QByteArray session = knownSession(request);
    const int index = session.isEmpty() ? -1 : m_sessions.value(session, -1);
    if (index >= 0 && !query.isEmpty()) {
        Account& a = m_accounts[index];
        ++a.searches;
        if (a.searchesPerSms > 0 && a.searches >= a.searchesPerSms) {
            a.searches = 0;
            ++a.balance;
        }
    }

    QByteArray content = searchForm(query);
    const QByteArray shown = simHtmlEscape(query);
    content += W("<p>Resultados de la búsqueda de <b>") + shown + "</b>:</p>\r\n";
    for (int i = 1; i <= 10; ++i) {
        const QByteArray n = QByteArray::number(i);
        content += "<div class=\"resultado\"><a href=\"http://www." + shown + n + ".example/\">" + shown + " - " +
                   W("página ") + n + "</a><br>\r\n" + W("Todo sobre ") + shown +
                   W(": noticias, fotos y opiniones de los usuarios.<br>\r\n<span class=\"url\">www.") + shown + n +
                   ".example</span></div>\r\n";
    }
    return SimResponse::html(frame(W("Resultados"), content));
}
