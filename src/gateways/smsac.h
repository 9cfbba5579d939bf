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

private:
    enum Step { Login = 1, Home = 2, Frame = 3, Post = 4, Verdict = 5 };

    QByteArray m_viewState; // 1: the frame's __VIEWSTATE, posted back as the page wrote it
};
