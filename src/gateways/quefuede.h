#pragma once

#include "engine/gateway.h"

// Quefuede: the login form's pieces from the program's support page, then the browser window.
class QuefuedeGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override { EnviaQuefuede(c); }
    void Desconecta(SendContext& c) override { DesconectaQuefuede(c); }

    void EnviaQuefuede(SendContext& c);
    void DesconectaQuefuede(SendContext& c);
};
