#pragma once

#include "simsessions.h"
#include "simsite.h"

#include <QHash>

// The Noxtrum search portal: a visit hands out the session cookie, the login (phone number with "00" and password)
// shows the SMS left today, the send form's target, and the search page, whose searches earn SMS on some accounts.
class NoxtrumSite : public SimSite {
public:
    struct Account {
        QByteArray phone; // international form without "00"
        QByteArray password;
        int balance = 0;
        int searchesPerSms = 0;     // searches that earn one SMS; 0 = searches earn nothing
        bool balanceHidden = false; // the login page shows no figure
        int searches = 0;           // counted towards the next earned SMS
    };

    NoxtrumSite(); // with the demo accounts

    SimResponse handle(const SimRequest& request) override;
    QStringList demoAccounts() const override;

    void addAccount(const Account& account);
    // SMS left of an account; -1 for an unknown one.
    int balance(const QByteArray& phone) const;
    // Searches an account ran since it last earned an SMS; -1 for an unknown one.
    int searches(const QByteArray& phone) const;

private:
    SimResponse homePage(const SimRequest& request);
    SimResponse login(const SimRequest& request);
    SimResponse smsPage(const SimRequest& request) const;
    SimResponse send(const SimRequest& request);
    SimResponse search(const SimRequest& request);
    int findAccount(const QByteArray& phone) const;
    // The session of the visit cookie; empty when there is none or the portal does not know it.
    QByteArray knownSession(const SimRequest& request) const;
    QByteArray openSession();
    QByteArray frame(const QByteArray& title, const QByteArray& content) const;

    QList<Account> m_accounts;
    SimSessions<int> m_sessions; // session id -> account index, -1 before the login
};
