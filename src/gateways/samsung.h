#pragma once

#include "engine/gateway.h"

#include <QByteArray>
#include <QDate>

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
    enum Step { Login = 1, CommunityLogin = 2, Points = 3, Send = 4 };

    // Between the points and the send: the scheduled-send window, or straight on.
    void askSchedule(SendContext& c);
    void deliverAt(const QDate& date, const QByteArray& hour, const QByteArray& minute);

    QByteArray m_handedId;       // 10: what the main host handed over for the community's login
    QByteArray m_handedPassword; // 11
    QByteArray m_points;         // 3: the balance as read, then after the send
    QByteArray m_pointsMessage;  // 4 after the send: what the outcome says of the points
    QByteArray m_sender;         // 2: the sender shown to the recipient
    // 4 to 9 until the send: the delivery date and time, and "1" to send now ("0" scheduled).
    QByteArray m_day, m_month, m_year, m_hour, m_minute, m_sendNow;
    // The last time of day chosen in the scheduled-send window, offered again next time.
    QByteArray m_lastHour = "00";
    QByteArray m_lastMinute = "00";
};
