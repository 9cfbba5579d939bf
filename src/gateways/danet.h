#pragma once

#include "engine/gateway.h"

// Danet: login and send; the remaining SMS from the portal's SMS page for "Puntos".
class DanetGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override { EnviaDanet(c); }
    void Desconecta(SendContext& c) override { DesconectaDanet(c); }

    void EnviaDanet(SendContext& c);
    void DesconectaDanet(SendContext& c);

private:
    enum Step { Login = 1, Send = 2, Remaining = 3 };

    QByteArray m_remaining;     // 1: the SMS left, as the page gives them ("Puntos")
    QByteArray m_remainingText; // 2: what "Puntos" shows
};
