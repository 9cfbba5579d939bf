#pragma once

#include "engine/gateway.h"

// SMS.ac: login, home page, frame page, the multipart post and the verdict page.
class SmsAcGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override { EnviaSMSac(c); }
    void Desconecta(SendContext& c) override { DesconectaSMSac(c); }

    void EnviaSMSac(SendContext& c);
    void DesconectaSMSac(SendContext& c);
};
