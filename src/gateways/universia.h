#pragma once

#include "engine/gateway.h"

// Universia: sent from the browser window, which posts the login and leads the site to its SMS page.
class UniversiaGateway : public Gateway, private BrowserScript {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override;
    void Desconecta(SendContext& c) override;
    QByteArray homePage(const EndpointDirectory& endpoints, const QByteArray& user,
                        const QByteArray& password) const override;
    const BrowserScript* browser() const override { return this; }

private:
    // The window's steps: end any earlier login, log in, open the SMS page.
    enum Step { CloseSession = 1, LogIn = 2, SmsPage = 3 };

    QString browserSite() const override;
    QByteArray loginBody(const QByteArray& user, const QByteArray& password) const override;
    Load browserOpened(int step) const override;
    Load titleChanged(int& step, bool onFirstPage) const override;
    bool sentByAddress(const QByteArray&) const override { return false; }
    QByteArray sentMarker() const override { return "Mensaje Enviado"; }
    Load pageOf(int step) const;
};
