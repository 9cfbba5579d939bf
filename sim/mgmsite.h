#pragma once

#include "simsessions.h"
#include "simsite.h"

#include <QHash>

// The MGM free-SMS site: a login that shows the credit and the send form, and the send form's target.
class MgmSite : public SimSite {
public:
    struct Account {
        QByteArray email;
        QByteArray password;
        QByteArray clientCode;
        QByteArray name;
        int credit = 0;
    };

    MgmSite(); // with the demo accounts

    SimResponse handle(const SimRequest& request) override;
    QStringList demoAccounts() const override;

    void addAccount(const Account& account);
    // Remaining SMS of an account; -1 for an unknown one.
    int credit(const QByteArray& email) const;

private:
    SimResponse homePage() const;
    SimResponse loginPage(const QByteArray& notice) const;
    SimResponse login(const SimRequest& request);
    SimResponse send(const SimRequest& request);
    int findAccount(const QByteArray& email) const;
    QByteArray frame(const QByteArray& title, const QByteArray& content) const;

    QList<Account> m_accounts;
    SimSessions<int> m_sessions; // session id -> account index
};
