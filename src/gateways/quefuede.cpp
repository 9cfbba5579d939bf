#include "quefuede.h"

#include "base/httpfunctions.h"
#include "engine/frontend.h"

const ServiceDescriptor& QuefuedeGateway::descriptor() const {
    static const ServiceDescriptor kDescriptor = [] {
        ServiceDescriptor d;
        d.name = "Quefuede";
        d.menuName = "MenuServidor16";
        d.caption = "Quefuede (123) -Movistar, Orange, Vodafone- (5 SMS/mes)";
        d.visibleAtStart = false;
        d.accountRow = 8;
        d.endpoints = {{"Quefuede", "www.quefuede.sim"}};
        d.home = {"Quefuede", "/"};
        d.registration = {"Quefuede", "/registro.asp"};
        d.accountInfo = "\r\n5 SMS/mes. Requiere registro en Universia.";
        d.browser = true;
        d.versionPageLimit = "Quefuede";
        d.versionPageCaption = "Quefuede (%1) -Movistar, Vodafone, Orange- (5 SMS/mes)";
        return d;
    }();
    return kDescriptor;
}

namespace {

const char kSite[] = "Quefuede"; // the endpoint section of the site's pages

} // namespace

void QuefuedeGateway::EnviaQuefuede(SendContext& c) {
    if (c.step() == SupportPage) {
        SmsObject& r = record();
        PointAt(r, c.endpointDirectory(), QStringLiteral("Soporte"));
        r.Method = "GET ";
        r.Version = " HTTP/1.0";
        r.Path = "/tarvelo/quefuede.html";
        r.Referer.clear();
        r.Cookie.clear();
        r.Body.clear();
        c.exchange(r, 0, "Obteniendo web de acceso...");
        return;
    }
    // The rest happens in the browser window, which reports a success itself.
    c.openBrowser();
}

void QuefuedeGateway::DesconectaQuefuede(SendContext& c) {
    if (c.step() != SupportPage)
        return;
    const QByteArray& answer = c.answer();
    c.setProgress(100);
    m_beforeUser = FieldValue(answer, "login");
    m_betweenUserAndPassword = FieldValue(answer, "pass");
    m_afterPassword = FieldValue(answer, "extra");
    c.setStep(Browser);
    EnviaQuefuede(c);
}

QByteArray QuefuedeGateway::homePage(const EndpointDirectory& endpoints, const QByteArray&, const QByteArray&) const {
    return BrowserRoot(endpoints, QString::fromLatin1(kSite)) + descriptor().home.path;
}

QString QuefuedeGateway::browserSite() const {
    return QString::fromLatin1(kSite);
}

QByteArray QuefuedeGateway::loginBody(const QByteArray& user, const QByteArray& password) const {
    // The support page's pieces go in as published; the account as a form value that cannot add fields.
    return m_beforeUser + FormValue(user) + m_betweenUserAndPassword + FormValue(password) + m_afterPassword;
}

BrowserScript::Load QuefuedeGateway::browserOpened(int step) const {
    if (step == LogIn)
        return {Load::Kind::Post, "/registro.asp", false};
    if (step == SmsPage)
        return {Load::Kind::Get, "/sms.asp", false};
    return {};
}

BrowserScript::Load QuefuedeGateway::titleChanged(int& step, bool) const {
    if (step != LogIn)
        return {};
    step = SmsPage;
    return browserOpened(step);
}

bool QuefuedeGateway::sentByAddress(const QByteArray& address) const {
    return address.contains("&resultado=ok");
}
