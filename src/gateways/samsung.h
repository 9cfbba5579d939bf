#pragma once

#include "engine/gateway.h"

#include <QByteArray>

// Samsung: two logins on two hosts, the point balance, the send (optionally scheduled, with a sender asked for).
class SamsungGateway : public Gateway {
public:
    const ServiceDescriptor& descriptor() const override;
    void Envia(SendContext& c) override { EnviaSamsung(c); }
    void Desconecta(SendContext& c) override { DesconectaSamsung(c); }

    void EnviaSamsung(SendContext& c);
    void DesconectaSamsung(SendContext& c);
    QByteArray homePage(const EndpointDirectory& endpoints, const QByteArray& user,
                        const QByteArray& password) const override;

    // The path of the login on the main host; with the account's values it logs the person in.
    static QByteArray loginPath(const EndpointDirectory& endpoints, const QByteArray& user, const QByteArray& password);

private:
    // Between steps 3 and 4: the scheduled-send window, or straight on.
    void askSchedule(SendContext& c);

    // The last time of day chosen in the scheduled-send window, offered again next time.
    QByteArray m_hour = "00";
    QByteArray m_minute = "00";
};
