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
};
