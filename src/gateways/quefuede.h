#pragma once

#include "engine/gateway.h"

// Quefuede: the login form's pieces from the program's support page, then the browser window.
class QuefuedeGateway : public Gateway {
public:
    static constexpr char kSite[] = "Quefuede"; // the endpoint section of the site's pages

    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override { EnviaQuefuede(c); }
    void Desconecta(SendContext& c) override { DesconectaQuefuede(c); }
    QByteArray homePage(const EndpointDirectory& endpoints, const QByteArray& user,
                        const QByteArray& password) const override;

    void EnviaQuefuede(SendContext& c);
    void DesconectaQuefuede(SendContext& c);

    // The login the browser window posts: the support page's pieces around the account.
    static QByteArray LoginBody(const SmsObject& record, const QByteArray& user, const QByteArray& password);
    // A page of the site as the browser reaches it.
    static QByteArray SitePage(const EndpointDirectory& endpoints, const QByteArray& path);
};
