#include "wowlg.h"

const ServiceDescriptor& WowlgGateway::descriptor() const {
    static const ServiceDescriptor d = [] {
        ServiceDescriptor d;
        d.name = "WOWLG";
        d.menuName = "MenuServidor6";
        d.caption = "WOWLG (160) -Movistar, Orange, Vodafone- (1 pto/SMS y 10 SMS/mes)";
        d.visibleAtStart = false;
        d.points = true;
        d.accountRow = 10;
        d.endpoints = {{"WOWLG", "www.wowlg.sim"}, {"WOWLGMiembros", "miembros.wowlg.sim"}};
        d.home = {"WOWLG", "/enjoy/main.jsp"};
        d.registration = {"WOWLGMiembros", "/general/member_join.jsp"};
        d.accountInfo = "1 punto de plata por cada SMS enviado. Requiere mail verdadero. Dan 5 puntos de oro al "
                        "registrarse. 1 punto de oro = 10 puntos de plata. Límite de 10 SMS mensuales.";
        return d;
    }();
    return d;
}

// Not built yet: the send stays open until "Parar".
void WowlgGateway::EnviaWowlg(SendContext&) {}

void WowlgGateway::DesconectaWowlg(SendContext&) {}
