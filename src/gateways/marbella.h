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
};
