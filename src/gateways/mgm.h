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

private:
    enum Step { Login = 1, Send = 2 };

    // What the login page gave; kept from one send to the next.
    QByteArray m_codCli;          // 1: the customer code, sent back as the site wrote it
    QByteArray m_correo;          // 2: the account's address, likewise
    QByteArray m_credit;          // 3: the credit as read
    QByteArray m_creditText;      // 4: the credit before sending, or the error text
    QByteArray m_creditTextAfter; // 5: the credit after a successful send
    bool m_creditKnown = false;
};
