#include "danet.h"

const ServiceDescriptor& DanetGateway::descriptor() const {
    static const ServiceDescriptor d = [] {
        ServiceDescriptor d;
        d.name = "Danet";
        d.menuName = "MenuServidor8";
        d.caption = "Danet (120) -Movistar, Orange, Vodafone-";
        d.visibleAtStart = false;
        d.points = true;
        d.accountRow = 4;
        d.endpoints = {{"Danet", "www.danet.sim"}};
        d.home = {"Danet", "/"};
        d.registration = {"Danet", ""};
        d.accountInfo = "10 SMS por registrarte. Requiere mail verdadero";
        return d;
    }();
    return d;
}

// Not built yet: the send stays open until "Parar".
void DanetGateway::EnviaDanet(SendContext&) {}

void DanetGateway::DesconectaDanet(SendContext&) {}
