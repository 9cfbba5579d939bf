#include "danup.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"

const ServiceDescriptor& DanupGateway::descriptor() const {
    static const ServiceDescriptor kDescriptor = [] {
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
        return d;
    }();
    return kDescriptor;
}

void DanupGateway::EnviaDanup(SendContext& c) {
    SmsObject& r = record();
    PointAt(r, c.endpointDirectory(), QStringLiteral("DanUP"));
    r.Method = "POST ";
    r.Version = " HTTP/1.1";
    if (c.step() == Login) {
        r.Path = "/areaper/login_accion.cfm";
        r.Cookie.clear();
        r.Referer.clear();
        r.Body = "usuario=" + FormValue(c.accountUser()) + "&contrasena=" + FormValue(c.accountPassword());
        // The first piece of the answer decides.
        c.exchange(r, 1, "Haciendo login...");
    } else {
        r.Path = "/sms/sms.cfm";
        r.Referer = EndpointRoot(c.endpointDirectory(), QStringLiteral("DanUP")) + "/sms/sms.cfm";
        r.Body = "numero=" + FormValue(c.recipient()) + "&sms=" + CadenaEscape(c.messageText(), true);
        c.exchange(r, 30000, "Enviando...");
    }
}

void DanupGateway::DesconectaDanup(SendContext& c) {
    SmsObject& r = record();
    const QByteArray& answer = c.answer();
    if (c.step() == Login) {
        c.setProgress(50);
        if (answer.contains("showbox")) {
            c.finish(Report::refused(LoginRefusedText()));
            return;
        }
        r.Cookie = ExtractCookies(answer);
        c.setStep(Send);
        EnviaDanup(c);
        return;
    }
    if (answer.contains("enviado.gif"))
        c.finish(Report::sent());
    else if (answer.contains("agotados.gif"))
        c.finish(Report::notSent(W(" Los SMS se han agoatado. Inténtalo a las 12:00 o a las 20:00")));
    else
        c.finish(Report::notSent());
}
