#include "smsac.h"

const ServiceDescriptor& SmsAcGateway::descriptor() const {
    static const ServiceDescriptor d = [] {
        ServiceDescriptor d;
        d.name = "SMS.ac";
        d.menuName = "MenuServidor9";
        d.caption = "SMS.ac (120) -Movistar, Orange, Vodafone- (5 SMS/día/movil)";
        d.visibleAtStart = false;
        d.numberClass = 1;
        d.accountRow = 5;
        d.endpoints = {{"SMS.ac", "www.smsac.sim"}};
        d.home = {"SMS.ac", "/"};
        d.accountInfo = "5 SMS/día/móvil. Requiere móvil verdadero. Internacional";
        d.sharedRecord = true;
        d.revealedAlone = true;
        return d;
    }();
    return d;
}

// Not built yet: the send stays open until "Parar".
void SmsAcGateway::EnviaSMSac(SendContext&) {}

void SmsAcGateway::DesconectaSMSac(SendContext&) {}
