#include "danup.h"

const ServiceDescriptor& DanupGateway::descriptor() const {
    static const ServiceDescriptor d = [] {
        ServiceDescriptor d;
        d.name = "DanUP";
        d.menuName = "MenuServidor2";
        d.caption = "DanUP (126) -Movistar, Orange, Vodafone-";
        d.visibleAtStart = false;
        d.accountRow = 7;
        d.endpoints = {{"DanUP", "www.danup.sim"}};
        d.home = {"DanUP", "/"};
        d.registration = {"DanUP", "/registro/registro.cfm"};
        d.accountInfo = "500 SMS diarios a repartir entre todos los usuarios. Límite de 150 SMS al mes para cada "
                        "usuario. Los primeros 250 SMS salen a las 12:00; los restantes a las 20:00";
        d.sharedRecord = true;
        return d;
    }();
    return d;
}

// Not built yet: the send stays open until "Parar".
void DanupGateway::EnviaDanup(SendContext&) {}

void DanupGateway::DesconectaDanup(SendContext&) {}
