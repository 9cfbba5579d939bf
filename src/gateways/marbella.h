#pragma once

#include "engine/gateway.h"

// Marbella: login, the daily quota, a picture code that can be reloaded, the send.
class MarbellaGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override { EnviaMarbella(c); }
    void Desconecta(SendContext& c) override { DesconectaMarbella(c); }

    void EnviaMarbella(SendContext& c);
    void DesconectaMarbella(SendContext& c);

private:
    enum Step { Login = 1, Account = 2, Picture = 3, Send = 4 };

    QByteArray m_limit;          // 1: the daily limit as read
    QByteArray m_sentToday;      // 2: the messages sent today as read
    QByteArray m_code;           // 1 later: the code typed in the picture-code window
    QByteArray m_result;         // 2 later: how that window was left ("Aceptar", "Cancelar", "Recargar")
    QByteArray m_routingNumber;  // 3: a field of the account page, sent back as the site wrote it
    QByteArray m_quotaText;      // 4: the quota before sending, or the error text
    QByteArray m_quotaTextAfter; // 5: the quota after a successful send
    int m_left = 0;
    bool m_quotaKnown = false;
};
