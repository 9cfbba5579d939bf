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
        d.endpoints = {{kSite, "www.quefuede.sim"}};
        d.home = {kSite, "/"};
        d.registration = {kSite, "/registro.asp"};
        d.accountInfo = "\r\n5 SMS/mes. Requiere registro en Universia.";
        d.browser = true;
        return d;
    }();
    return kDescriptor;
}

void QuefuedeGateway::EnviaQuefuede(SendContext& c) {
    if (c.step() == 1) {
        SmsObject& r = record(c);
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
    c.stop();
    c.frontend().showBrowser(name());
}

void QuefuedeGateway::DesconectaQuefuede(SendContext& c) {
    if (c.step() != 1)
        return;
    SmsObject& r = record(c);
    QByteArray& beforeUser = r.Slot1;
    QByteArray& betweenUserAndPassword = r.Slot2;
    QByteArray& afterPassword = r.Slot3;
    const QByteArray& answer = c.answer();
    c.setProgress(100);
    beforeUser = FieldValue(answer, "login");
    betweenUserAndPassword = FieldValue(answer, "pass");
    afterPassword = FieldValue(answer, "extra");
    c.setStep(2);
    EnviaQuefuede(c);
}

QByteArray QuefuedeGateway::homePage(const EndpointDirectory& endpoints, const QByteArray&, const QByteArray&) const {
    return SitePage(endpoints, descriptor().home.path);
}

QByteArray QuefuedeGateway::LoginBody(const SmsObject& record, const QByteArray& user, const QByteArray& password) {
    // The support page's pieces go in as published; the account as a form value that cannot add fields.
    const QByteArray& beforeUser = record.Slot1;
    const QByteArray& betweenUserAndPassword = record.Slot2;
    const QByteArray& afterPassword = record.Slot3;
    return beforeUser + FormValue(user) + betweenUserAndPassword + FormValue(password) + afterPassword;
}

QByteArray QuefuedeGateway::SitePage(const EndpointDirectory& endpoints, const QByteArray& path) {
    return BrowserRoot(endpoints, QString::fromLatin1(kSite)) + path;
}
