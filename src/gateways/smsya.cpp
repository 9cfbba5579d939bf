#include "smsya.h"

const ServiceDescriptor& SmsYaGateway::descriptor() const {
    static const ServiceDescriptor d = [] {
        ServiceDescriptor d;
        d.name = "SMSya";
        d.menuName = "MenuServidor1";
        d.caption = "SMSya (130) -Movistar, Orange, Vodafone- (1 SMS/día)";
        d.visibleAtStart = false;
        d.numberClass = 1;
        d.accountRow = 6;
        d.endpoints = {{"SMSya", "www.smsya.sim"}};
        d.home = {"SMSya", "/privado/"};
        d.registration = {"SMSya", "/"};
        d.accountInfo = "1 SMS/día. Requiere mail verdadero";
        d.sharedRecord = true;
        return d;
    }();
    return d;
}

// Not built yet: the send stays open until "Parar".
void SmsYaGateway::EnviaSMSya(SendContext&) {}

void SmsYaGateway::DesconectaSMSya(SendContext&) {}
