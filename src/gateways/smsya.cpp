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
        return d;
    }();
    return kDescriptor;
}

void SmsYaGateway::EnviaSMSya(SendContext& c) {
    SmsObject& r = record();
    PointAt(r, c.endpointDirectory(), QStringLiteral("SMSya"));
    r.Version = " HTTP/1.0";
    r.Referer.clear();
    r.Cookie.clear();
    r.Body.clear();
    // The private area asks for the account with every request.
    r.ExtraHeader = "Authorization: Basic " + (c.accountUser() + ':' + c.accountPassword()).toBase64();
    QByteArray status;
    switch (c.step()) {
    case Login:
        r.Method = "GET ";
        r.Path = "/privado/";
        status = "Haciendo login";
        break;
    case Picture:
        r.Method = "GET "; // Path: the picture address read at the login
        status = "Obteniendo imagen...";
        break;
    default:
        r.Method = "POST ";
        r.Path = "/privado/";
        r.Body = "to=" + FormValue(c.recipient()) + "&msg=" + CadenaEscape(c.messageText(), false) +
                 "&antibot=" + m_antibot + "&cod=" + FormValue(m_code);
        status = "Enviando...";
        break;
    }
    c.exchange(r, 0, status);
    // The request text holds the account now; the record keeps no Authorization line.
    r.ExtraHeader.clear();
}

void SmsYaGateway::DesconectaSMSya(SendContext& c) {
    SmsObject& r = record();
    const QByteArray& answer = c.answer();
    switch (c.step()) {
    case Login:
        if (answer.contains("Solo puedes enviar 1 sms cada 24 horas")) {
            c.finish(Report::notSent(W(" Sólo puedes enviar 1 SMS cada 24 horas")));
            return;
        }
        if (answer.contains("Authorization Required")) {
            c.finish(Report::notSent(' ' + LoginRefusedText()));
            return;
        }
        m_antibot = FieldValue(answer, "antibot");
        r.Path = "/privado/image.php?" + RequestTarget(TextBetween("<img src=\"image.php?", "\"", answer));
        c.setStep(Picture);
        EnviaSMSya(c);
        return;
    case Picture: {
        CodeReply reply{m_result, m_code};
        if (AskPictureCode(c, PictureKind::Jpeg, false, reply) != CodeAsked::Answered)
            return;
        m_result = reply.word;
        m_code = reply.code;
        if (m_result == "Cancelar") {
            c.finish(Report::refused());
            return;
        }
        c.setStep(Send);
        EnviaSMSya(c);
        return;
    }
    default:
        if (answer.contains(W("Código de verificación incorrecto")))
            c.finish(Report::notSent(W(" Código de verificación incorrecto")));
        else if (answer.contains(W("SMS enviado con éxito")))
            c.finish(Report::sent());
        else
            c.finish(Report::notSent());
        return;
    }
}
