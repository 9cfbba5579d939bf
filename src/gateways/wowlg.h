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
    enum Step { Login = 1, Send = 2, Balance = 3 };
    enum class Verdict { Sent, Maintenance, NotSent };

    // The balance read keeps the status text the previous answer wrote.
    QByteArray m_statusText;
    Verdict m_verdict = Verdict::NotSent; // 1: what the send page said
    QByteArray m_gold;                    // 2, 3: the balances as read
    QByteArray m_silver;
    QByteArray m_balanceText; // 4
};
