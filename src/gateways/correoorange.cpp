#include "correoorange.h"

#include "base/cp1252.h"
#include "engine/frontend.h"
#include "settings/endpoints.h"

MailResult CheckMailAnswer(const QByteArray& endOfMessageReply, const QByteArray& answer) {
    if (endOfMessageReply.startsWith('2') &&
        (endOfMessageReply.contains("250 2.5.0 Ok.") || endOfMessageReply.contains("250 Mail queued for delivery")))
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

namespace {

// The steps of the dialogue, in order.
enum MailStep { Greeting, Helo, MailFrom, RcptTo, Data, Content, EndOfMessage, Quit };

DialogueStep command(const QByteArray& line, int progress = -1) {
    return {line, true, progress, {}};
}

} // namespace

// The message travels in the sender address; the body is a fixed line.
void CorreoOrangeGateway::Envia(SendContext& c) {
    const Endpoint server = c.endpointDirectory().get(QStringLiteral("CorreoOrange"));
    const QByteArray t = MailText(c.messageText());
    const QByteArray to = c.recipient() + "@" + server.domain;
    LineDialogue d;
    d.host = server.host;
    d.connectHost = server.connectHost();
    d.port = server.port;
    d.steps = QList<DialogueStep>(Quit + 1);
    d.steps[Greeting] = {{}, true, 20, "Enviando..."};
    d.steps[Helo] = command("HELO " + server.helo + "\r\n");
    d.steps[MailFrom] = command("MAIL FROM: <" + t + ">\r\n", 40);
    d.steps[RcptTo] = command("RCPT TO: <" + to + ">\r\n");
    d.steps[Data] = command("DATA\r\n", 60);
    d.steps[Content] = {
        "To: " + to + "\r\nFrom:<" + t + ">\r\nSubject: SMS\r\n\r\nSMS enviado con Tarvelo\r\n", false, 80, {}};
    d.steps[EndOfMessage] = command(".\r\n");
    d.steps[Quit] = command("QUIT\r\n", 100);
    c.dialogue(d);
}

void CorreoOrangeGateway::Desconecta(SendContext& c) {
    switch (CheckMailAnswer(c.dialogueReply(EndOfMessage), c.answer())) {
    case MailResult::Sent:
        c.finish(Report::sent());
        break;
    case MailResult::UnknownAlias:
        c.frontend().messageBox(W("El teléfono destinatario del SMS parece no estar registrado en Correo Orange.\r\n"
                                  "Para usar este servicio debe registrarse llamando al 222 (llamada no gratuita)"),
                                "Tarvelo", Frontend::Icon::Warning);
        c.finish(Report::refused());
        break;
    case MailResult::NotSent:
        c.finish(Report::notSent());
        break;
    }
}

QByteArray CorreoOrangeGateway::homePage(const EndpointDirectory& endpoints, const QByteArray&,
                                         const QByteArray&) const {
    return endpoints.get(QStringLiteral("CorreoOrange")).url; // the operator's web mail
}
