#pragma once

#include "simsessions.h"
#include "simsite.h"

#include <QHash>

// The Quefuede site, as the browser window drives it: the login form's target "/registro.asp" (its fields are the
// ones the program's support page publishes), the SMS page and its form's target, which leads to a result address
// carrying "&resultado=ok" or "&resultado=error"; five SMS a month per account.
class QuefuedeSite : public SimSite {
public:
    struct Account {
        QByteArray user;
        QByteArray password;
        int credit = 0;
    };

    QuefuedeSite(); // with the demo accounts

    SimResponse handle(const SimRequest& request) override;
    QStringList demoAccounts() const override;

    void addAccount(const Account& account);
    // SMS left this month; -1 for an unknown account.
    int credit(const QByteArray& user) const;

private:
    SimResponse login(const SimRequest& request);
    SimResponse smsPage(const SimRequest& request) const;
    SimResponse send(const SimRequest& request);
    SimResponse result(const SimRequest& request) const;
    int findAccount(const QByteArray& user) const;
    int sessionAccount(const SimRequest& request) const; // -1 without a known session
    QByteArray frame(const QByteArray& title, const QByteArray& content) const;

    QList<Account> m_accounts;
    SimSessions<int> m_sessions; // session id -> account index
    int m_sends = 0;             // numbers the result addresses
};
