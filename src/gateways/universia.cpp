#include "universia.h"

const ServiceDescriptor& UniversiaGateway::descriptor() const {
    static const ServiceDescriptor d = [] {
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
        return d;
    }();
    return d;
}

// Not built yet: the send stays open until "Parar".
void UniversiaGateway::Envia(SendContext&) {}

void UniversiaGateway::Desconecta(SendContext&) {}
