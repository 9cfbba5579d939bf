#pragma once

#include "simsessions.h"
#include "simsite.h"

#include <QHash>

// The Danet portal: a login that sets a session cookie or sends the visitor back with "login=0", the free-SMS form's
// target, and the SMS page that tells how many free SMS are left.
class DanetSite : public SimSite {
public:
    struct Account {
        QByteArray user;
        QByteArray password;
        int credit = 0;
        bool longAnswer = false; // the send answer shows its picture only after a long preamble
    };

    DanetSite(); // with the demo accounts

    SimResponse handle(const SimRequest& request) override;
    QStringList demoAccounts() const override;

    void addAccount(const Account& account);
    // Remaining SMS of an account; -1 for an unknown one.
    int credit(const QByteArray& user) const;

private:
    SimResponse homePage(const QByteArray& notice) const;
    SimResponse login(const SimRequest& request);
    SimResponse send(const SimRequest& request);
    SimResponse smsPage(const SimRequest& request) const;
    int sessionAccount(const SimRequest& request) const;
    int findAccount(const QByteArray& user) const;
    QByteArray frame(const QByteArray& title, const QByteArray& content) const;

    QList<Account> m_accounts;
    SimSessions<int> m_sessions; // session id -> account index
};
