#include "marbella.h"

const ServiceDescriptor& MarbellaGateway::descriptor() const {
    static const ServiceDescriptor d = [] {
        ServiceDescriptor d;
        d.name = "Marbella";
        d.menuName = "MenuServidor11";
        d.caption = "Marbella (60) -Movistar, Orange, Vodafone- (3 SMS/día)";
        d.group = ServiceDescriptor::Group::International;
        d.numberClass = 1;
        d.points = true;
        d.accountRow = 2;
        d.endpoints = {{"Marbella", "www.marbella.sim"}};
        d.home = {"Marbella", "/free-sms.asp"};
        d.registration = {"Marbella", "/sms/signup.asp"};
        d.accountInfo = "3 SMS diarios\r\nNo admite correos \"gratuitos\": hotmail, yahoo, gmail...";
        return d;
    }();
    return d;
}

// Not built yet: the send stays open until "Parar".
void MarbellaGateway::EnviaMarbella(SendContext&) {}

void MarbellaGateway::DesconectaMarbella(SendContext&) {}
