#pragma once

#include "simsessions.h"
#include "simsite.h"

#include <QHash>

// The DanUP portal: a login that shows an error box for a wrong account (at the top of the page for a wrong
// password, far down and in a second write for an unknown user) and the send page, whose picture tells sent, SMS
// used up, or neither.
class DanupSite : public SimSite {
public:
    enum class Outcome {
        Sent,
        UsedUp,   // "agotados.gif"
        LastSent, // sent, and with it the day's SMS are used up: both pictures
        Blocked,  // neither picture
    };

    struct Account {
        QByteArray user;
        QByteArray password;
        Outcome outcome = Outcome::Sent;
    };

    DanupSite(); // with the demo accounts

    SimResponse handle(const SimRequest& request) override;
    QStringList demoAccounts() const override;

    void addAccount(const Account& account);

private:
    SimResponse homePage() const;
    SimResponse login(const SimRequest& request);
    SimResponse send(const SimRequest& request);
    int sessionAccount(const SimRequest& request) const;
    int findAccount(const QByteArray& user) const;
    QByteArray frame(const QByteArray& title, const QByteArray& content, const QByteArray& onload = {}) const;

    QList<Account> m_accounts;
    SimSessions<int> m_sessions; // "CFID:CFTOKEN" -> account index
    int m_nextId = 4711;
};
