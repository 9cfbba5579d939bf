#pragma once

#include "engine/gateway.h"

// DanUP: login and send; the send answer names a picture that tells the outcome.
class DanupGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override { EnviaDanup(c); }
    void Desconecta(SendContext& c) override { DesconectaDanup(c); }

    void EnviaDanup(SendContext& c);
    void DesconectaDanup(SendContext& c);

private:
    enum Step { Login = 1, Send = 2 };
};
