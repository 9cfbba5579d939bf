#include "correoorange.h"

#include "base/cp1252.h"
#include "engine/frontend.h"
#include "settings/endpoints.h"

MailResult CheckMailAnswer(const QByteArray& answer) {
    if (answer.contains("250 2.5.0 Ok.") || answer.contains("250 Mail queued for delivery"))
        return MailResult::Sent;
    if (answer.contains("unknown or illegal alias"))
        return MailResult::UnknownAlias;
    return MailResult::NotSent;
}

const ServiceDescriptor& CorreoOrangeGateway::descriptor() const {
    static const ServiceDescriptor kDescriptor = [] {
        ServiceDescriptor d;
        d.name = "Correo Orange";
        d.menuName = "MenuServidor10";
        d.caption = "Correo Orange (92) -Orange-";
        d.endpoints = {
            {"CorreoOrange", "correo.orange.sim", true, "orangemail.sim", "tarvelo", "http://correo.orange.sim:8780/"}};
        d.mail = true;
        return d;
    }();
    return kDescriptor;
}

QByteArray MailText(const QByteArray& message) {
    QByteArray t = message.left(93);
    for (char& ch : t) {
        if (ch == ',')
            ch = '.';
        else if (ch == '\r' || ch == '\n' || ch == '<' || ch == '>')
            ch = ' ';
    }
    return t.leftJustified(93, ' ') + '#';
}

// The message travels in the sender address; the body is a fixed line.
void CorreoOrangeGateway::Envia(SendContext& c) {
    const Endpoint server = c.endpointDirectory().get(QStringLiteral("CorreoOrange"));
    const QByteArray t = MailText(c.messageText());
    const QByteArray to = c.recipient() + "@" + server.domain;
    LineDialogue d;
    d.host = server.host;
    d.connectHost = server.connectHost();
    d.port = server.port;
    d.steps = {
        {{}, true, 20, "Enviando..."}, // the greeting
        {"HELO " + server.helo + "\r\n"},
        {"MAIL FROM: <" + t + ">\r\n", true, 40},
        {"RCPT TO: <" + to + ">\r\n"},
        {"DATA\r\n", true, 60},
        {"To: " + to + "\r\nFrom:<" + t + ">\r\nSubject: SMS\r\n\r\nSMS enviado con Tarvelo\r\n", false, 80},
        {".\r\n"},
        {"QUIT\r\n", true, 100},
    };
    c.dialogue(d);
}

void CorreoOrangeGateway::Desconecta(SendContext& c) {
    switch (CheckMailAnswer(c.answer())) {
    case MailResult::Sent:
        c.Enviado(true, false, {});
        break;
    case MailResult::UnknownAlias:
        c.frontend().messageBox(W("El teléfono destinatario del SMS parece no estar registrado en Correo Orange.\r\n"
                                  "Para usar este servicio debe registrarse llamando al 222 (llamada no gratuita)"),
                                "Tarvelo", Frontend::Icon::Warning);
        c.Enviado(false, true, {});
        break;
    case MailResult::NotSent:
        c.Enviado(false, false, {});
        break;
    }
}

QByteArray CorreoOrangeGateway::homePage(const EndpointDirectory& endpoints, const QByteArray&,
                                         const QByteArray&) const {
    return endpoints.get(QStringLiteral("CorreoOrange")).url; // the operator's web mail
}
