#pragma once

#include "simsessions.h"
#include "simsite.h"

#include <QHash>

// LG Mobile's community site: a pop-up login that redirects to the main page, the emoticon pop-up's SMS form paid
// with silver points (a gold point buys ten), ten SMS a month, the history page with both balances, and a fixed
// notice while the SMS service is under maintenance. Also answers for the members' host (registration page).
class WowlgSite : public SimSite {
public:
    struct Account {
        QByteArray user;
        QByteArray password;
        int gold = 0;
        int silver = 0;
        bool maintenance = false; // its sends meet the maintenance notice
        int sentThisMonth = 0;
        QList<QPair<QByteArray, QByteArray>> history; // number, message
    };

    static constexpr int kMonthlyLimit = 10;

    WowlgSite(); // with the demo accounts

    SimResponse handle(const SimRequest& request) override;
    QStringList demoAccounts() const override;

    void addAccount(const Account& account);
    // The whole SMS service under maintenance, whatever the account.
    void setMaintenance(bool on) { m_maintenance = on; }
    // Gold and silver of an account; {-1, -1} for an unknown one.
    QPair<int, int> points(const QByteArray& user) const;

private:
    SimResponse mainPage(const SimRequest& request) const;
    SimResponse loginPage() const;
    SimResponse login(const SimRequest& request);
    SimResponse emoticonPage(const SimRequest& request) const;
    SimResponse send(const SimRequest& request);
    SimResponse historyPage(const SimRequest& request) const;
    SimResponse joinPage() const;
    int findAccount(const QByteArray& user) const;
    int sessionAccount(const SimRequest& request) const;
    QByteArray frame(const QByteArray& title, const QByteArray& content) const;

    QList<Account> m_accounts;
    SimSessions<int> m_sessions; // session id -> account index
    bool m_maintenance = false;
};
