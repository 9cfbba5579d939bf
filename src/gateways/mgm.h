#pragma once

#include "engine/gateway.h"

// MGM: a login that proves the account and states the credit, then one send.
class MgmGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override { EnviaMGM(c); }
    void Desconecta(SendContext& c) override { DesconectaMGM(c); }

    void EnviaMGM(SendContext& c);
    void DesconectaMGM(SendContext& c);
};
