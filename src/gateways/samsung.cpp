#include "samsung.h"

#include "base/httpfunctions.h"
#include "settings/endpoints.h"

const ServiceDescriptor& SamsungGateway::descriptor() const {
    static const ServiceDescriptor d = [] {
        ServiceDescriptor d;
        d.name = "Samsung";
        d.menuName = "MenuServidor3";
        d.caption = "Samsung (160) -Movistar, Orange, Vodafone- (10 ptos/SMS)";
        d.points = true;
        d.accountRow = 1;
        d.endpoints = {{"Samsung", "www.samsung.sim"},
                       {"SamsungComunidad", "comunidad.samsung.sim"},
                       {"SamsungMiembros", "miembros.samsung.sim"}};
        d.registration = {"SamsungMiembros", "/esp/member/register_01.jsp?MEMBERGBN="};
        d.registrationOverTls = true;
        d.accountInfo =
            "1 pto al día por hacer login.\r\n5 ptos al día por \"Avisar a un amigo\"\r\n300 ptos por tener "
            "móvil Samsung (necesario num. de serie)";
        d.options = {{"MenuConfigurarRemitenteSamsung", "          Configurar remitente"},
                     {"MenuProgramarSamsung", "          Programar envío"}};
        return d;
    }();
    return d;
}

// Not built yet: the send stays open until "Parar".
void SamsungGateway::EnviaSamsung(SendContext&) {}

void SamsungGateway::DesconectaSamsung(SendContext&) {}

QByteArray SamsungGateway::homePage(const EndpointDirectory& endpoints, const QByteArray& user,
                                    const QByteArray& password) const {
    // With an account the login address opens the site logged in.
    if (user.isEmpty() || password.isEmpty())
        return EndpointRoot(endpoints, QStringLiteral("Samsung")) + "/esp/index.jsp";
    const QByteArray community = endpoints.get(QStringLiteral("SamsungComunidad")).host;
    const QByteArray r = "http%3A%2F%2F" + community + "%2F";
    const QByteArray g = "http%3A%2F%2F" + community + "%2Findex.jsp";
    return EndpointRoot(endpoints, QStringLiteral("Samsung")) + "/login.jsp?url_root=" + r +
           "&PAGE_MENU1=main&goPage=" + g + "&id=" + FormValue(user) + "&password=" + FormValue(password) + "&x=8&y=7";
}
