#pragma once

#include "engine/gateway.h"

// Universia: sent from the browser window, which posts the login and leads the site to its SMS page.
class UniversiaGateway : public Gateway {
public:
    static constexpr char kSmsHost[] = "UniversiaSMS"; // the endpoint section of the SMS pages

    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override;
    void Desconecta(SendContext& c) override;
    QByteArray homePage(const EndpointDirectory& endpoints, const QByteArray& user,
                        const QByteArray& password) const override;

    // What the browser window posts on each of its steps.
    static QByteArray LoginBody(const QByteArray& user, const QByteArray& password);
    // A page of the SMS host as the browser reaches it.
    static QByteArray SmsPage(const EndpointDirectory& endpoints, const QByteArray& path);
};
