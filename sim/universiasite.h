#pragma once

#include "simsessions.h"
#include "simsite.h"

#include <QHash>

// Universia's portal and its SMS host, as its browser window drives them: closing the session, the login block, the
// SMS page with its form (which also opens an advertising pop-up) and the send, five SMS a month per account.
class UniversiaSite : public SimSite {
public:
    struct Account {
        QByteArray user;
        QByteArray password;
        QByteArray name;
        int credit = 0;
    };

    UniversiaSite(); // with the demo accounts

    SimResponse handle(const SimRequest& request) override;
    QStringList demoAccounts() const override;

    void addAccount(const Account& account);
    // SMS left this month; -1 for an unknown account.
    int credit(const QByteArray& user) const;

private:
    SimResponse closeSession(const SimRequest& request);
    SimResponse login(const SimRequest& request);
    SimResponse smsPage(const SimRequest& request);
    SimResponse send(const SimRequest& request, int index);
    int findAccount(const QByteArray& user) const;
    int sessionAccount(const SimRequest& request) const; // -1 without a known session
    QByteArray frame(const QByteArray& title, const QByteArray& content) const;

    QList<Account> m_accounts;
    SimSessions<int> m_sessions; // session id -> account index
};
