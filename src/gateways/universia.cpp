#include "universia.h"

#include "base/httpfunctions.h"
#include "engine/frontend.h"

const ServiceDescriptor& UniversiaGateway::descriptor() const {
    static const ServiceDescriptor kDescriptor = [] {
        ServiceDescriptor d;
        d.name = "Universia";
        d.menuName = "MenuServidor18";
        d.caption = "Universia (125) -Movistar, Orange, Vodafone- (5 SMS/mes)";
        d.visibleAtStart = false;
        d.accountRow = 9;
        d.endpoints = {{"Universia", "www.universia.sim"}, {kSmsHost, "sms.universia.sim"}};
        d.home = {"Universia", "/"};
        d.registration = {"Universia", "/nuevoRegistro/index.jsp"};
        d.accountInfo = "\r\n5 SMS/mes. Requiere móvil verdadero";
        d.browser = true;
        return d;
    }();
    return kDescriptor;
}

// Nothing is sent from here: the send ends and the browser window takes over.
void UniversiaGateway::Envia(SendContext& c) {
    c.stop();
    c.frontend().showBrowser(name());
}

void UniversiaGateway::Desconecta(SendContext&) {}

// The desktop browser reaches the home page where the window reaches the site.
QByteArray UniversiaGateway::homePage(const EndpointDirectory& endpoints, const QByteArray&, const QByteArray&) const {
    return BrowserRoot(endpoints, QString::fromLatin1(descriptor().home.section)) + descriptor().home.path;
}

QByteArray UniversiaGateway::LoginBody(const QByteArray& user, const QByteArray& password) {
    return "nombreUser=" + FormValue(user) + "&nombrePassword=" + FormValue(password);
}

QByteArray UniversiaGateway::SmsPage(const EndpointDirectory& endpoints, const QByteArray& path) {
    return BrowserRoot(endpoints, QString::fromLatin1(kSmsHost)) + path;
}
