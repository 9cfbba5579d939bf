#pragma once

#include "engine/gateway.h"

// Universia: sent from the browser window.
class UniversiaGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override;
    void Desconecta(SendContext& c) override;
};
