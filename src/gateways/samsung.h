#pragma once

#include "engine/gateway.h"

// Samsung: two logins on two hosts, the point balance, the send (optionally scheduled).
class SamsungGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override { EnviaSamsung(c); }
    void Desconecta(SendContext& c) override { DesconectaSamsung(c); }

    void EnviaSamsung(SendContext& c);
    void DesconectaSamsung(SendContext& c);
    QByteArray homePage(const EndpointDirectory& endpoints, const QByteArray& user,
                        const QByteArray& password) const override;
};
