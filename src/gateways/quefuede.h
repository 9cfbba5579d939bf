#pragma once

#include "engine/gateway.h"

// Quefuede: the login form's pieces from the program's support page, then the browser window.
class QuefuedeGateway : public Gateway, private BrowserScript {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override { EnviaQuefuede(c); }
    void Desconecta(SendContext& c) override { DesconectaQuefuede(c); }
    QByteArray homePage(const EndpointDirectory& endpoints, const QByteArray& user,
                        const QByteArray& password) const override;
    const BrowserScript* browser() const override { return this; }

    void EnviaQuefuede(SendContext& c);
    void DesconectaQuefuede(SendContext& c);

private:
    enum Step { SupportPage = 1, Browser = 2 };
    // The window's steps: log in, then the SMS page.
    enum WindowStep { LogIn = 1, SmsPage = 2 };

    QString browserSite() const override;
    QByteArray loginBody(const QByteArray& user, const QByteArray& password) const override;
    Load browserOpened(int step) const override;
    Load titleChanged(int& step, bool onFirstPage) const override;
    bool sentByAddress(const QByteArray& address) const override;
    QByteArray sentMarker() const override { return {}; }

    // The support page's pieces of the login form, around the account.
    QByteArray m_beforeUser;             // 1
    QByteArray m_betweenUserAndPassword; // 2
    QByteArray m_afterPassword;          // 3
};
