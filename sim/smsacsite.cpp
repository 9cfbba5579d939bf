#include "smsacsite.h"

#include "base/cp1252.h"

#include <QRandomGenerator>

namespace {

const QByteArray kAuthCookie = ".ASPXAUTH";
constexpr int kMaxResults = 5000;
const QByteArray kHomePath = "/HomePage/Default.aspx";
const QByteArray kFramePath = "/SendSMS/divHomepage.aspx";
const QByteArray kVerdictPath = "/SendSMS/SMSSent.aspx";

QByteArray randomToken() {
    return SimRandomText("0123456789ABCDEF", 48);
}

// Opaque like the real thing: base64 letters, "+", "/" and padding.
QByteArray randomViewState() {
    return "dDw" + SimRandomText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", 57) + "=";
}

SimResponse redirect(const QByteArray& location) {
    SimResponse r = SimResponse::html("<html><head><title>Object moved</title></head><body>\r\n"
                                      "<h2>Object moved to <a href=\"" +
                                          simHtmlEscape(location) + "\">here</a>.</h2>\r\n</body></html>\r\n",
                                      302);
    r.headers << "Location: " + location;
    return r;
}

// The fields of a multipart/form-data body; false when the body does not follow the boundary of its header, or
// when the closing delimiter is not where the length says the body ends.
bool parseMultipart(const SimRequest& request, QList<QPair<QByteArray, QByteArray>>* fields, QByteArray* why) {
    const QByteArray type = request.header("Content-Type");
    const QByteArray marker = "boundary=";
    const qsizetype at = type.indexOf(marker);
    if (!type.toLower().startsWith("multipart/form-data") || at < 0) {
        *why = "Content-Type is not multipart/form-data with a boundary";
        return false;
    }
    QByteArray boundary = type.mid(at + marker.size()).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    const QByteArray& body = request.body;
    if (boundary.isEmpty() || !body.startsWith(delimiter + "\r\n")) {
        *why = "the body does not begin with the boundary";
        return false;
    }
    if (!body.endsWith(delimiter + "--\r\n") && !body.endsWith(delimiter + "--")) {
        *why =
            "the body does not end with the closing boundary (Content-Length " + QByteArray::number(body.size()) + ")";
        return false;
    }
    qsizetype pos = delimiter.size() + 2;
    while (true) {
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0) {
            *why = "a part is not closed";
            return false;
        }
        const QByteArray part = body.mid(pos, next - pos);
        const qsizetype headEnd = part.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            *why = "a part has no header block";
            return false;
        }
        const QByteArray head = part.left(headEnd);
        const QByteArray nameMarker = "name=\"";
        const qsizetype n = head.indexOf(nameMarker);
        if (!head.toLower().startsWith("content-disposition: form-data;") || n < 0) {
            *why = "a part has no form-data name";
            return false;
        }
        const qsizetype nameStart = n + nameMarker.size();
        fields->append({head.mid(nameStart, head.indexOf('"', nameStart) - nameStart), part.mid(headEnd + 4)});
        pos = next + 2 + delimiter.size();
        if (body.mid(pos, 2) == "--")
            return true;
        if (body.mid(pos, 2) != "\r\n") {
            *why = "a boundary line runs on";
            return false;
        }
        pos += 2;
    }
}

QByteArray field(const QList<QPair<QByteArray, QByteArray>>& fields, const QByteArray& name) {
    for (const auto& f : fields) {
        if (f.first == name)
            return f.second;
    }
    return QByteArray();
}

QByteArray variantNote(SmsAcSite::Variant v) {
    switch (v) {
    case SmsAcSite::Variant::Normal:
        return "5 SMS/día por móvil";
    case SmsAcSite::Variant::NoCookie:
        return "login sin cookie";
    case SmsAcSite::Variant::NoFrame:
        return "portada sin marco de envío";
    case SmsAcSite::Variant::NoForm:
        return "marco sin formulario ni __VIEWSTATE";
    case SmsAcSite::Variant::FullLocation:
        return "redirige a una dirección completa";
    case SmsAcSite::Variant::Unclear:
        return "página final sin veredicto";
    }
    return {};
}

} // namespace

SmsAcSite::SmsAcSite() {
    addAccount({"demo", "demo", Variant::Normal, 5});
    addAccount({"lleno", "demo", Variant::Normal, 0});
    addAccount({"sincookie", "demo", Variant::NoCookie, 5});
    addAccount({"sinmarco", "demo", Variant::NoFrame, 5});
    addAccount({"sinformulario", "demo", Variant::NoForm, 5});
    addAccount({"completa", "demo", Variant::FullLocation, 5});
    addAccount({"dudoso", "demo", Variant::Unclear, 5});
}

void SmsAcSite::addAccount(const Account& account) {
    m_accounts.append(account);
}

QStringList SmsAcSite::demoAccounts() const {
    QStringList lines;
    for (const Account& a : m_accounts) {
        const QString note = a.perMobile == 0 ? QStringLiteral("sin SMS hoy: Message Failed")
                                              : QString::fromUtf8(variantNote(a.variant));
        lines << QStringLiteral("SMS.ac: %1 / %2 (%3)")
                     .arg(Cp1252::toUnicode(a.user), Cp1252::toUnicode(a.password), note);
    }
    return lines;
}

SimResponse SmsAcSite::handle(const SimRequest& request) {
    const QByteArray path = request.path.toLower();
    if (path == "/" || path == "/default.aspx")
        return homePage();
    if (path == "/login/login.aspx")
        return request.method == "POST" ? login(request) : loginPage(QByteArray());
    if (path == kHomePath.toLower())
        return accountHome(request);
    if (path == kFramePath.toLower())
        return request.method == "POST" ? post(request) : framePage(request);
    if (path == kVerdictPath.toLower())
        return verdict(request);
    return SimResponse::notFound(request.path);
}

QByteArray SmsAcSite::frame(const QByteArray& title, const QByteArray& content) const {
    return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<html>\r\n<head>\r\n<title>SMS.ac - " +
           title +
           "</title>\r\n"
           "<meta name=\"GENERATOR\" content=\"Microsoft Visual Studio .NET 7.1\">\r\n"
           "<style type=\"text/css\">\r\n"
           "body { font-family: Tahoma, Verdana, sans-serif; font-size: 12px; margin: 0; background: #f2f5fa; }\r\n"
           "#top { background: #2b4d8c; color: #ffffff; padding: 10px 20px; font-size: 20px; font-weight: bold; }\r\n"
           "#nav { background: #dfe6f2; padding: 5px 20px; }\r\n"
           "#nav a { margin-right: 15px; color: #2b4d8c; }\r\n"
           "#main { width: 740px; margin: 15px auto; background: #ffffff; padding: 15px; border: 1px solid #b8c4d8; "
           "}\r\n"
           ".err { color: #c00000; font-weight: bold; }\r\n"
           ".ok { color: #007000; font-weight: bold; font-size: 14px; }\r\n"
           "</style>\r\n</head>\r\n<body>\r\n"
           "<div id=\"top\">SMS.ac</div>\r\n"
           "<div id=\"nav\"><a href=\"/\">Home</a><a href=\"/HomePage/Default.aspx\">My Profile</a>"
           "<a href=\"/Community/\">Community</a><a href=\"/Help/\">Help</a></div>\r\n"
           "<div id=\"main\">\r\n" +
           content +
           "</div>\r\n<p align=\"center\"><small>&copy; SMS.ac, Inc. All rights reserved.</small></p>\r\n"
           "</body>\r\n</html>\r\n";
}

SimResponse SmsAcSite::homePage() const {
    return SimResponse::html(frame(
        "Free SMS worldwide", "<h1>Free SMS to mobiles all over the world</h1>\r\n"
                              "<p>Join the SMS.ac community and send five free text messages a day to every mobile "
                              "you know, in more than 150 countries.</p>\r\n"
                              "<p><a href=\"/Login/Login.aspx?Referer=newprofile\">Sign in</a> or "
                              "<a href=\"/Register/\">create your free profile</a>.</p>\r\n"));
}

SimResponse SmsAcSite::loginPage(const QByteArray& notice) const {
    QByteArray content = "<h1>Sign in</h1>\r\n";
    if (!notice.isEmpty())
        content += "<p class=\"err\">" + notice + "</p>\r\n";
    content += "<form name=\"Login\" method=\"post\" action=\"Login.aspx?Referer=newprofile\" id=\"Login\">\r\n"
               "<input type=\"hidden\" name=\"__VIEWSTATE\" value=\"dDwtMTY4MjM4NDQ7Oz4=\" />\r\n"
               "<p>User ID: <input name=\"LoginControl:LoginUserId\" type=\"text\" /></p>\r\n"
               "<p>Password: <input name=\"LoginControl:loginpassword\" type=\"password\" /></p>\r\n"
               "<p><input type=\"submit\" name=\"LoginControl:btnSignIn\" value=\"Sign in\" /></p>\r\n"
               "</form>\r\n";
    return SimResponse::html(frame("Sign in", content));
}

SimResponse SmsAcSite::login(const SimRequest& request) {
    const QByteArray user = request.formValue("LoginControl:LoginUserId").trimmed().toLower();
    const QByteArray password = request.formValue("LoginControl:loginpassword");
    int index = -1;
    for (int i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).user.toLower() == user && m_accounts.at(i).password == password)
            index = i;
    }
    if (index < 0)
        return loginPage("Invalid User ID or password. Please try again.");

    SimResponse r = redirect(kHomePath);
    if (m_accounts.at(index).variant == Variant::NoCookie)
        return r;
    Session s;
    s.account = index;
    s.uid = QByteArray::number(40000 + index * 1000 + QRandomGenerator::global()->bounded(1000));
    const QByteArray token = m_sessions.open(s, randomToken);
    r.headers << "Set-Cookie: ASP.NET_SessionId=" + SimRandomText("abcdefghijklmnopqrstuvwxyz012345", 24) + "; path=/";
    r.headers << "Set-Cookie: " + kAuthCookie + "=" + token + "; path=/";
    return r;
}

SmsAcSite::Session* SmsAcSite::session(const SimRequest& request) {
    const QByteArray token = request.cookie(kAuthCookie);
    if (token.isEmpty())
        return nullptr;
    return m_sessions.find(token);
}

const SmsAcSite::Session* SmsAcSite::session(const SimRequest& request) const {
    const QByteArray token = request.cookie(kAuthCookie);
    if (token.isEmpty())
        return nullptr;
    return m_sessions.find(token);
}

SimResponse SmsAcSite::accountHome(const SimRequest& request) {
    const Session* s = session(request);
    if (!s)
        return redirect("/Login/Login.aspx?ReturnUrl=%2fHomePage%2fDefault.aspx");
    const Account& a = m_accounts.at(s->account);
    QByteArray content = "<h1>Welcome back, " + simHtmlEscape(a.user) + "!</h1>\r\n";
    if (a.variant == Variant::NoFrame) {
        content += "<p>Your mobile number is not verified yet. Verify it to send free SMS.</p>\r\n";
    } else {
        content += "<h2>Send a free SMS</h2>\r\n"
                   "<iframe id=\"sendsms\" src=\"" +
                   kFramePath + "?uid=" + s->uid +
                   "\" width=\"420\" height=\"260\" frameborder=\"0\" scrolling=\"no\"></iframe>\r\n";
    }
    content += "<h2>Community</h2>\r\n<p>3 new messages in your inbox. 12 friends online.</p>\r\n";
    SimResponse r = SimResponse::html(frame("My Profile", content));
    // Sliding expiration: the authentication cookie is issued again with every page.
    r.headers << "Set-Cookie: " + kAuthCookie + "=" + request.cookie(kAuthCookie) + "; path=/";
    r.headers << "Set-Cookie: SMSacLang=es; path=/";
    return r;
}

SimResponse SmsAcSite::framePage(const SimRequest& request) {
    Session* s = session(request);
    if (!s || request.queryValue("uid") != s->uid)
        return SimResponse::html(frame("Send SMS", "<p>Your session has expired. Please <a href=\"/Login/Login.aspx\" "
                                                   "target=\"_top\">sign in</a> again.</p>\r\n"));
    if (m_accounts.at(s->account).variant == Variant::NoForm)
        return SimResponse::html(frame("Send SMS", "<p>Sending is not available for your profile today.</p>\r\n"));
    s->viewState = randomViewState();
    const QByteArray content = "<form name=\"Form1\" method=\"post\" action=\"divHomepage.aspx?uid=" + s->uid +
                               "\" id=\"Form1\" enctype=\"multipart/form-data\">\r\n"
                               "<input type=\"hidden\" name=\"__VIEWSTATE\" value=\"" +
                               s->viewState +
                               "\" />\r\n"
                               "<p>To (international number, no + or 00): <input name=\"ToU\" type=\"text\" /></p>\r\n"
                               "<p><textarea name=\"MessageBox\" rows=\"4\" cols=\"40\"></textarea></p>\r\n"
                               "<p><input type=\"submit\" name=\"Send\" value=\"  Send Now  \" /></p>\r\n"
                               "</form>\r\n";
    return SimResponse::html(frame("Send SMS", content));
}

int& SmsAcSite::sentToday(int account, const QByteArray& number) {
    const QDate today = QDate::currentDate();
    if (today != m_day) {
        m_day = today;
        m_today.clear();
    }
    return m_today[QByteArray::number(account) + '|' + number];
}

SimResponse SmsAcSite::post(const SimRequest& request) {
    auto refused = [this](const QByteArray& text) {
        return SimResponse::html(frame("Send SMS", "<p class=\"err\">" + simHtmlEscape(text) + "</p>\r\n"));
    };
    Session* s = session(request);
    if (!s || request.queryValue("uid") != s->uid)
        return refused("Your session has expired. Please sign in again.");
    QList<QPair<QByteArray, QByteArray>> fields;
    QByteArray why;
    if (!parseMultipart(request, &fields, &why))
        return refused("The form could not be read: " + why + ".");
    if (s->viewState.isEmpty() || field(fields, "__VIEWSTATE") != s->viewState)
        return refused("The page has expired. Please send your message again.");
    const QByteArray number = field(fields, "ToU").trimmed();
    bool digits = number.size() >= 9 && number.size() <= 15;
    for (const char c : number)
        digits = digits && c >= '0' && c <= '9';
    if (!digits)
        return refused("Please enter the number in international form.");
    const QByteArray message = field(fields, "MessageBox");
    if (message.isEmpty())
        return refused("Please type your message.");
    if (field(fields, "Send") != "  Send Now  ")
        return refused("Please use the Send Now button.");
    s->viewState.clear(); // one post per form

    const Account& a = m_accounts.at(s->account);
    int& count = sentToday(s->account, number);
    Result result{s->account, count < a.perMobile};
    if (result.sent) {
        ++count;
        deliver({QStringLiteral("SMS.ac"), a.user, number, message});
    }
    if (m_results.size() >= kMaxResults)
        m_results.clear();
    const int id = m_nextResult++;
    m_results.insert(id, result);
    const QByteArray target = kVerdictPath + "?id=" + QByteArray::number(id);
    if (a.variant == Variant::FullLocation)
        return redirect("http://" + request.header("Host") + target);
    return redirect(target);
}

SimResponse SmsAcSite::verdict(const SimRequest& request) const {
    const Session* s = session(request);
    bool known = false;
    const int id = request.queryValue("id").toInt(&known);
    const auto it = m_results.constFind(id);
    if (!s || !known || it == m_results.constEnd() || it->account != s->account)
        return SimResponse::html(frame("Send SMS", "<p>This page is not available.</p>\r\n"));
    QByteArray content;
    if (m_accounts.at(s->account).variant == Variant::Unclear)
        content = "<p>Your message has been queued. Check your SMS history later.</p>\r\n";
    else if (it->sent)
        content = "<p class=\"ok\">Message Sent</p>\r\n<p>Your free SMS is on its way.</p>\r\n";
    else
        content = "<p class=\"err\">Message Failed</p>\r\n<p>You have used today's free SMS to this mobile.</p>\r\n";
    content += "<p><a href=\"/HomePage/Default.aspx\">Back to my profile</a></p>\r\n";
    return SimResponse::html(frame("Send SMS", content));
}
