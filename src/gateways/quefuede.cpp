#include "quefuede.h"

const ServiceDescriptor& QuefuedeGateway::descriptor() const {
    static const ServiceDescriptor d = [] {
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
        return d;
    }();
    return d;
}

// Not built yet: the send stays open until "Parar".
void QuefuedeGateway::EnviaQuefuede(SendContext&) {}

void QuefuedeGateway::DesconectaQuefuede(SendContext&) {}
