#include "smsyasite.h"

#include "codepicture.h"

#include "base/cp1252.h"

#include <QRandomGenerator>

namespace {

const QByteArray kDailyLimit = "Solo puedes enviar 1 sms cada 24 horas";
constexpr int kCodeLength = 5;

QByteArray randomHex(int length) {
    static const char kDigits[] = "0123456789abcdef";
    QByteArray out;
    for (int i = 0; i < length; ++i)
        out.append(kDigits[QRandomGenerator::global()->bounded(16)]);
    return out;
}

bool isNumber(const QByteArray& text) {
    if (text.size() < 9 || text.size() > 15)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

SmsYaSite::SmsYaSite() {
    addAccount({"demo", "demo", {}, {}, {}});
}

void SmsYaSite::addAccount(const Account& account) {
    m_accounts.append(account);
}

QStringList SmsYaSite::demoAccounts() const {
    QStringList lines;
    for (const Account& a : m_accounts)
        lines << QStringLiteral("SMSya: %1 / %2 (1 SMS al día)")
                     .arg(Cp1252::toUnicode(a.user), Cp1252::toUnicode(a.password));
    return lines;
}

bool SmsYaSite::sentToday(const QByteArray& user) const {
    for (const Account& a : m_accounts) {
        if (a.user == user)
            return a.lastSent == QDate::currentDate();
    }
    return false;
}

int SmsYaSite::authorized(const SimRequest& request) const {
    const QByteArray header = request.header("Authorization");
    if (!header.toLower().startsWith("basic "))
        return -1;
    const auto result =
        QByteArray::fromBase64Encoding(header.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return -1;
    const QByteArray& credentials = result.decoded;
    const qsizetype colon = credentials.indexOf(':');
    if (colon < 0)
        return -1;
    const QByteArray user = credentials.left(colon);
    const QByteArray password = credentials.mid(colon + 1);
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).user == user && m_accounts.at(i).password == password)
            return i;
    }
    return -1;
}

SimResponse SmsYaSite::handle(const SimRequest& request) {
    if (request.path == "/" || request.path == "/index.php")
        return homePage();
    const bool area = request.path == "/privado/" || request.path == "/privado/index.php";
    const bool image = request.path == "/privado/image.php";
    if (!area && !image)
        return SimResponse::notFound(request.path);
    const int index = authorized(request);
    if (index < 0)
        return unauthorized();
    Account& a = m_accounts[index];
    if (image)
        return picture(a);
    return request.method == "POST" ? send(a, request) : privateArea(a);
}

SimResponse SmsYaSite::unauthorized() const {
    // The web server's own page, as it answers a failed Basic login.
    SimResponse r = SimResponse::html(
        "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\r\n<html><head>\r\n"
        "<title>401 Authorization Required</title>\r\n</head><body>\r\n<h1>Authorization Required</h1>\r\n"
        "<p>This server could not verify that you\r\nare authorized to access the document\r\nrequested.  Either "
        "you supplied the wrong\r\ncredentials (e.g., bad password), or your\r\nbrowser doesn't understand how to "
        "supply\r\nthe credentials required.</p>\r\n</body></html>\r\n",
        401);
    r.headers << "WWW-Authenticate: Basic realm=\"SMSya - Zona privada\"";
    return r;
}

SimResponse SmsYaSite::page(const QByteArray& title, const QByteArray& content) const {
    return SimResponse::html("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                             "charset=iso-8859-1\">\r\n<title>SMSya - " +
                             title +
                             "</title>\r\n<style type=\"text/css\">\r\nbody { font-family: Arial, sans-serif; "
                             "font-size: 12px; background: #fafafa; }\r\n.caja { width: 480px; margin: 20px auto; "
                             "background: #fff; border: 1px solid #ccc; padding: 15px; }\r\n.error { color: #c00; "
                             "font-weight: bold; }\r\n.ok { color: #080; font-weight: bold; }\r\n</style>\r\n"
                             "</head>\r\n<body>\r\n<div class=\"caja\">\r\n<h1>SMSya</h1>\r\n" +
                             content + "</div>\r\n</body>\r\n</html>\r\n");
}

SimResponse SmsYaSite::homePage() const {
    return page("Inicio", W("<p>Envía un SMS gratis al día a cualquier móvil del mundo desde tu zona privada.</p>\r\n"
                            "<p><a href=\"/privado/\">Entrar en la zona privada</a> | "
                            "<a href=\"/registro.php\">Regístrate</a></p>\r\n"));
}

SimResponse SmsYaSite::privateArea(Account& a) {
    if (a.lastSent == QDate::currentDate())
        return page("Zona privada", "<p class=\"error\">" + kDailyLimit + W(". Vuelve mañana.</p>\r\n"));
    a.antibot = randomHex(16);
    const QByteArray content =
        W("<p>Hola <b>") + simHtmlEscape(a.user) +
        W("</b>. Te queda 1 SMS gratis hoy.</p>\r\n"
          "<form method=\"post\" action=\"/privado/\">\r\n"
          "<input type=\"hidden\" name=\"antibot\" value=\"") +
        a.antibot +
        W("\">\r\n<table>\r\n"
          "<tr><td>Móvil:</td><td><input type=\"text\" name=\"to\" size=\"16\" maxlength=\"15\"> "
          "(con prefijo de país, sin + ni 00)</td></tr>\r\n"
          "<tr><td valign=\"top\">Mensaje:</td><td><textarea name=\"msg\" rows=\"4\" cols=\"40\"></textarea>"
          "</td></tr>\r\n"
          "<tr><td></td><td><img src=\"image.php?n=") +
        randomHex(8) +
        W("\" width=\"150\" height=\"50\" alt=\"código\"></td></tr>\r\n"
          "<tr><td>Código:</td><td><input type=\"text\" name=\"cod\" size=\"8\" maxlength=\"5\"></td></tr>\r\n"
          "<tr><td></td><td><input type=\"submit\" value=\"Enviar SMS\"></td></tr>\r\n"
          "</table>\r\n</form>\r\n");
    return page("Zona privada", content);
}

SimResponse SmsYaSite::picture(Account& a) {
    a.code = CodePicture::randomCode(kCodeLength);
    m_lastCode = a.code;
    SimResponse r;
    r.headers << "Content-Type: image/jpeg";
    r.headers << "Cache-Control: no-cache";
    r.body = CodePicture(a.code, 150, 50, 4).toJpeg();
    return r;
}

SimResponse SmsYaSite::send(Account& a, const SimRequest& request) {
    if (a.lastSent == QDate::currentDate())
        return page("Zona privada", "<p class=\"error\">" + kDailyLimit + W(". Vuelve mañana.</p>\r\n"));
    const QByteArray code = a.code;
    const QByteArray antibot = a.antibot;
    a.code.clear(); // one try per picture
    a.antibot.clear();
    const auto failure = [this](const QByteArray& text) {
        return page(W("Envío"), "<p class=\"error\">" + text +
                                    W("</p>\r\n<p><a href=\"/privado/\">Volver a intentarlo</a></p>\r\n"));
    };
    if (antibot.isEmpty() || request.formValue("antibot") != antibot || code.isEmpty() ||
        request.formValue("cod") != code)
        return failure(W("Código de verificación incorrecto"));
    const QByteArray number = request.formValue("to").trimmed();
    if (!isNumber(number))
        return failure(W("Número de móvil no válido"));
    const QByteArray message = request.formValue("msg");
    if (message.isEmpty())
        return failure(W("Escribe el mensaje"));
    a.lastSent = QDate::currentDate();
    deliver({QStringLiteral("SMSya"), a.user, number, message});
    return page(W("Envío"), W("<p class=\"ok\">SMS enviado con éxito al +") + number +
                                W("</p>\r\n<p>Mañana podrás enviar otro.</p>\r\n"));
}
