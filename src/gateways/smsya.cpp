#include "smsya.h"

#include "picturecode.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"

const ServiceDescriptor& SmsYaGateway::descriptor() const {
    static const ServiceDescriptor kDescriptor = [] {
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
    return kDescriptor;
}

void SmsYaGateway::EnviaSMSya(SendContext& c) {
    SmsObject& r = record(c);
    const QByteArray& antibot = r.Slot1;
    const QByteArray& code = r.Slot3;
    PointAt(r, c.endpointDirectory(), QStringLiteral("SMSya"));
    r.Version = " HTTP/1.0";
    r.Referer.clear();
    r.Cookie.clear();
    r.Body.clear();
    // The private area asks for the account with every request.
    r.ExtraHeader = "Authorization: Basic " + (c.accountUser() + ':' + c.accountPassword()).toBase64();
    QByteArray status;
    switch (c.step()) {
    case 1:
        r.Method = "GET ";
        r.Path = "/privado/";
        status = "Haciendo login";
        break;
    case 2:
        r.Method = "GET "; // Path: the picture address read in step 1
        status = "Obteniendo imagen...";
        break;
    default:
        r.Method = "POST ";
        r.Path = "/privado/";
        r.Body = "to=" + FormValue(c.recipient()) + "&msg=" + CadenaEscape(c.messageText(), false) +
                 "&antibot=" + antibot + "&cod=" + FormValue(code);
        status = "Enviando...";
        break;
    }
    c.exchange(r, 0, status);
    // The request text holds the account now; the record, shared with other services and the self-update, keeps no
    // Authorization line for them.
    r.ExtraHeader.clear();
}

void SmsYaGateway::DesconectaSMSya(SendContext& c) {
    SmsObject& r = record(c);
    QByteArray& antibot = r.Slot1;
    QByteArray& result = r.Slot2;
    QByteArray& code = r.Slot3;
    const QByteArray& answer = c.answer();
    switch (c.step()) {
    case 1:
        if (answer.contains("Solo puedes enviar 1 sms cada 24 horas")) {
            c.Enviado(false, false, W(" Sólo puedes enviar 1 SMS cada 24 horas"));
            return;
        }
        if (answer.contains("Authorization Required")) {
            c.Enviado(false, false, W(" Nombre de usuario y/o contraseña no válidos"));
            return;
        }
        antibot = FieldValue(answer, "antibot");
        r.Path = "/privado/image.php?" + RequestTarget(TextBetween("<img src=\"image.php?", "\"", answer));
        c.setStep(2);
        EnviaSMSya(c);
        return;
    case 2: {
        CodeReply reply{result, code};
        if (AskPictureCode(c, PictureKind::Jpeg, false, reply) != CodeAsked::Answered)
            return;
        result = reply.word;
        code = reply.code;
        if (result == "Cancelar") {
            c.Enviado(false, true, {});
            return;
        }
        c.setStep(3);
        EnviaSMSya(c);
        return;
    }
    default:
        if (answer.contains(W("Código de verificación incorrecto")))
            c.Enviado(false, false, W(" Código de verificación incorrecto"));
        else if (answer.contains(W("SMS enviado con éxito")))
            c.Enviado(true, false, {});
        else
            c.Enviado(false, false, {});
        return;
    }
}
