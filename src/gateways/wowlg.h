#pragma once

#include "engine/gateway.h"

// LG Mobile ("WOWLG"): login, send, and the gold and silver balances after every attempt.
class WowlgGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override { EnviaWowlg(c); }
    void Desconecta(SendContext& c) override { DesconectaWowlg(c); }

    void EnviaWowlg(SendContext& c);
    void DesconectaWowlg(SendContext& c);

private:
    // The balance read keeps the status text the previous answer wrote.
    QByteArray m_statusText;
};
