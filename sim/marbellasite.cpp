#include "marbellasite.h"

#include "codepicture.h"

#include "base/cp1252.h"

namespace {

const QByteArray kSessionCookie = "ASPSESSIONIDQSCTRBDA";
constexpr int kCodeLength = 5;

bool isDigits(const QByteArray& text) {
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

MarbellaSite::MarbellaSite() {
    addAccount({"demo", "demo", 3, 0, {}});
    // Its quota is already used up today.
    addAccount({"agotado", "demo", 3, 3, QDate::currentDate()});
}

void MarbellaSite::addAccount(const Account& account) {
    m_accounts.append(account);
}

QStringList MarbellaSite::demoAccounts() const {
    QStringList lines;
    for (const Account& a : m_accounts) {
        lines << QStringLiteral("Marbella: %1 / %2 (%3 SMS al día, %4 enviados hoy)")
                     .arg(Cp1252::toUnicode(a.user), Cp1252::toUnicode(a.password))
                     .arg(a.dailyLimit)
                     .arg(a.day == QDate::currentDate() ? a.sentToday : 0);
    }
    return lines;
}

MarbellaSite::Account& MarbellaSite::today(int index) {
    Account& a = m_accounts[index];
    if (a.day != QDate::currentDate()) {
        a.day = QDate::currentDate();
        a.sentToday = 0;
    }
    return a;
}

int MarbellaSite::sentToday(const QByteArray& user) {
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).user == user)
            return today(i).sentToday;
    }
    return -1;
}

MarbellaSite::Session* MarbellaSite::session(const SimRequest& request) {
    const QByteArray id = request.cookie(kSessionCookie);
    if (id.isEmpty())
        return nullptr;
    return m_sessions.find(id);
}

SimResponse MarbellaSite::handle(const SimRequest& request) {
    const QByteArray path = request.path.toLower(); // the site's server does not mind the case
    if (path == "/" || path == "/free-sms.asp")
        return homePage();
    if (path == "/sms/signup.asp")
        return signupPage();
    if (path == "/sms/login.asp")
        return loginPage(QByteArray());
    if (path == "/sms/login-process.asp")
        return request.method == "POST" ? login(request) : loginPage(QByteArray());
    const bool known =
        path == "/sms/account.asp" || path == "/sms/captcha/captcha_image.asp" || path == "/sms/send-process.asp";
    if (!known)
        return SimResponse::notFound(request.path);
    Session* s = session(request);
    if (!s)
        return redirect("login.asp");
    if (path == "/sms/account.asp")
        return accountPage(*s);
    if (path == "/sms/captcha/captcha_image.asp")
        return picture(*s);
    return request.method == "POST" ? send(*s, request) : redirect("account.asp");
}

SimResponse MarbellaSite::redirect(const QByteArray& location, const QList<QByteArray>& extra) const {
    SimResponse r = SimResponse::html("<head><title>Object moved</title></head>\r\n<body><h1>Object Moved</h1>This "
                                      "object may be found <a HREF=\"" +
                                          location + "\">here</a>.</body>\r\n",
                                      302);
    r.headers << "Location: " + location;
    r.headers += extra;
    r.headers << "Cache-control: private";
    return r;
}

SimResponse MarbellaSite::page(const QByteArray& title, const QByteArray& content) const {
    return SimResponse::html(
        "<html>\r\n<head>\r\n<title>Marbella Free SMS - " + title +
        "</title>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
        "<style>\r\nbody { font-family: Verdana, sans-serif; font-size: 11px; background: #e8f0f8; }\r\n"
        "#main { width: 600px; margin: 10px auto; background: #ffffff; border: 1px solid #7aa0c8; padding: 12px; }\r\n"
        ".err { color: #cc0000; font-weight: bold; }\r\n.ok { color: #007700; font-weight: bold; }\r\n</style>\r\n"
        "</head>\r\n<body>\r\n<div id=\"main\">\r\n<h2>Marbella Free SMS</h2>\r\n" +
        content +
        "<p><small>Free international text messages from the Costa del Sol. One account per person.</small></p>\r\n"
        "</div>\r\n</body>\r\n</html>\r\n");
}

SimResponse MarbellaSite::homePage() const {
    return page("Home", "<p>Send free text messages to mobile phones all over the world.</p>\r\n"
                        "<p><a href=\"/sms/login.asp\">Log in</a> | <a href=\"/sms/signup.asp\">Sign up</a></p>\r\n");
}

SimResponse MarbellaSite::signupPage() const {
    return page("Sign up", "<p>Registration is closed for new accounts at the moment. Please try again later.</p>\r\n");
}

SimResponse MarbellaSite::loginPage(const QByteArray& notice) const {
    QByteArray content;
    if (!notice.isEmpty())
        content += "<p class=\"err\">" + notice + "</p>\r\n";
    content += "<form method=\"post\" action=\"login-process.asp\">\r\n"
               "<table>\r\n<tr><td>Username:</td><td><input type=\"text\" name=\"smsusername\"></td></tr>\r\n"
               "<tr><td>Password:</td><td><input type=\"password\" name=\"smspassword\"></td></tr>\r\n"
               "<tr><td></td><td><input type=\"submit\" value=\"Log in\"></td></tr>\r\n</table>\r\n</form>\r\n";
    return page("Log in", content);
}

SimResponse MarbellaSite::login(const SimRequest& request) {
    const QByteArray user = request.formValue("smsusername");
    const QByteArray password = request.formValue("smspassword");
    int index = -1;
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).user.toLower() == user.trimmed().toLower() && m_accounts.at(i).password == password)
            index = i;
    }
    if (index < 0)
        return loginPage("Login failed: incorrect username or password.");

    const QByteArray id = m_sessions.open(Session{index, SimRandomText("0123456789", 6), {}},
                                          [] { return SimRandomText("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 24); });
    return redirect("account.asp", {"Set-Cookie: " + kSessionCookie + '=' + id + "; path=/"});
}

SimResponse MarbellaSite::accountPage(Session& s) {
    const Account& a = today(s.account);
    const QByteArray content =
        "<p>Welcome, <b>" + simHtmlEscape(a.user) +
        "</b></p>\r\n<table border=\"0\" cellpadding=\"2\">\r\n<tr><td>Daily Account Limit : " +
        QByteArray::number(a.dailyLimit) + "</td></tr>\r\n<tr><td>Sent Today : " + QByteArray::number(a.sentToday) +
        "</td></tr>\r\n</table>\r\n"
        "<form name=\"smsform\" method=\"post\" action=\"send-process.asp\">\r\n"
        "<input type=\"hidden\" name=\"routingnumber\" value=\"" +
        s.routing +
        "\">\r\n<table>\r\n"
        "<tr><td>Country code:</td><td><input type=\"text\" name=\"countrycode\" value=\"+\" size=\"4\"></td></tr>\r\n"
        "<tr><td>Mobile number:</td><td><input type=\"text\" name=\"mobilenumber\" size=\"14\"></td></tr>\r\n"
        "<tr><td valign=\"top\">Message:</td><td><textarea name=\"message\" rows=\"3\" cols=\"30\"></textarea> "
        "<input type=\"text\" name=\"charCountMeter1\" value=\"54\" size=\"3\" readonly></td></tr>\r\n"
        "<tr><td></td><td><img src=\"CAPTCHA/CAPTCHA_image.asp\" width=\"130\" height=\"40\"></td></tr>\r\n"
        "<tr><td>Security code:</td><td><input type=\"text\" name=\"securityCode\" size=\"8\"></td></tr>\r\n"
        "<tr><td></td><td><input type=\"submit\" name=\"Submit\" value=\"Click Here to Send Your SMS\"></td></tr>\r\n"
        "</table>\r\n</form>\r\n";
    return page("My account", content);
}

SimResponse MarbellaSite::picture(Session& s) {
    s.code = CodePicture::randomCode(kCodeLength);
    m_lastCode = s.code;
    SimResponse r;
    r.headers << "Content-Type: image/gif";
    r.headers << "Cache-Control: no-cache";
    r.body = CodePicture(s.code, 130, 40, 3).toGif();
    return r;
}

SimResponse MarbellaSite::send(Session& s, const SimRequest& request) {
    Account& a = today(s.account);
    const QByteArray code = s.code;
    s.code.clear(); // one try per picture
    const auto refused = [this](const QByteArray& why) {
        return page("Send", "<p class=\"err\">Your message was not sent: " + why +
                                "</p>\r\n<p><a href=\"account.asp\">Back to my account</a></p>\r\n");
    };
    if (request.formValue("routingnumber") != s.routing)
        return refused("your session has expired, please log in again.");
    if (code.isEmpty() || request.formValue("securityCode") != code)
        return refused("the security code is incorrect.");
    if (a.sentToday >= a.dailyLimit)
        return refused("you have reached your daily limit of " + QByteArray::number(a.dailyLimit) + " messages.");
    QByteArray country = request.formValue("countrycode").trimmed();
    if (country.startsWith('+'))
        country.remove(0, 1);
    const QByteArray mobile = request.formValue("mobilenumber").trimmed();
    if (!isDigits(country) || !isDigits(mobile) || country.size() + mobile.size() < 9)
        return refused("the mobile number is not valid.");
    const QByteArray message = request.formValue("message");
    if (message.isEmpty())
        return refused("the message is empty.");
    ++a.sentToday;
    deliver({QStringLiteral("Marbella"), a.user, country + mobile, message});
    return page("Send",
                "<p class=\"ok\">Your message to +" + country + ' ' + mobile +
                    " has been sent.</p>\r\n<p>Messages left today: " + QByteArray::number(a.dailyLimit - a.sentToday) +
                    "</p>\r\n<p><a href=\"account.asp\">Back to my account</a></p>\r\n");
}
