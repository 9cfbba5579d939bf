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

private:
    enum Step { Login = 1, Picture = 2, Send = 3 };

    QByteArray m_antibot; // 1: a field of the private page, sent back as the site wrote it
    QByteArray m_result;  // 2: how the picture-code window was left
    QByteArray m_code;    // 3: the code typed there
};
