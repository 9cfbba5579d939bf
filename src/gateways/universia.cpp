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
        d.endpoints = {{"Universia", "www.universia.sim"}, {"UniversiaSMS", "sms.universia.sim"}};
        d.home = {"Universia", "/"};
        d.registration = {"Universia", "/nuevoRegistro/index.jsp"};
        d.accountInfo = "\r\n5 SMS/mes. Requiere móvil verdadero";
        d.browser = true;
        d.versionPageLimit = "Universia";
        d.versionPageCaption = "Universia (%1) -Movistar, Vodafone, Orange- (5 SMS/mes)";
        return d;
    }();
    return kDescriptor;
}

namespace {

const char kSmsHost[] = "UniversiaSMS"; // the endpoint section of the SMS pages
const char* const kPages[] = {"/servicios/sms/cierraSesion.jsp", "/includes/blocks/login.jsp",
                              "/servicios/sms/index.jsp"};

} // namespace

// Nothing is sent from here: the send ends and the browser window takes over.
void UniversiaGateway::Envia(SendContext& c) {
    c.openBrowser();
}

void UniversiaGateway::Desconecta(SendContext&) {}

// The desktop browser reaches the home page where the window reaches the site.
QByteArray UniversiaGateway::homePage(const EndpointDirectory& endpoints, const QByteArray&, const QByteArray&) const {
    return BrowserRoot(endpoints, QString::fromLatin1(descriptor().home.section)) + descriptor().home.path;
}

QString UniversiaGateway::browserSite() const {
    return QString::fromLatin1(kSmsHost);
}

QByteArray UniversiaGateway::loginBody(const QByteArray& user, const QByteArray& password) const {
    return "nombreUser=" + FormValue(user) + "&nombrePassword=" + FormValue(password);
}

BrowserScript::Load UniversiaGateway::pageOf(int step) const {
    if (step < CloseSession || step > SmsPage)
        return {};
    return {Load::Kind::Post, kPages[step - 1], step == SmsPage};
}

BrowserScript::Load UniversiaGateway::browserOpened(int step) const {
    return pageOf(step);
}

BrowserScript::Load UniversiaGateway::titleChanged(int& step, bool onFirstPage) const {
    if (step == SmsPage)
        return {};
    // The address, not the title, tells the closed session apart: a titled page could otherwise skip the login.
    step = onFirstPage ? LogIn : SmsPage;
    return pageOf(step);
}
