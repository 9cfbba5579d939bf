#pragma once

#include "engine/gateway.h"

// What the mail server's replies say. Only the reply to the end of the message, with a 2xx code, can tell that the
// message was taken; the alias warning may come in any reply.
enum class MailResult { Sent, UnknownAlias, NotSent };
MailResult CheckMailAnswer(const QByteArray& endOfMessageReply, const QByteArray& answer);

// The mail text T: 93 characters of the message, commas as full stops, padded with blanks, then "#". Line ends,
// "<" and ">" become blanks, so the message can add no command or header to the mail.
QByteArray MailText(const QByteArray& message);

// Correo Orange: the operator's mail-to-SMS gateway, spoken to in SMTP; no account.
class CorreoOrangeGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override;
    void Desconecta(SendContext& c) override;
    QByteArray homePage(const EndpointDirectory& endpoints, const QByteArray& user,
                        const QByteArray& password) const override;
};
