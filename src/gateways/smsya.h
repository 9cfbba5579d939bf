#pragma once

#include "engine/gateway.h"

// SMSya: a private area behind HTTP Basic authentication, a picture code, one SMS a day.
class SmsYaGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override { EnviaSMSya(c); }
    void Desconecta(SendContext& c) override { DesconectaSMSya(c); }

    void EnviaSMSya(SendContext& c);
    void DesconectaSMSya(SendContext& c);
};
