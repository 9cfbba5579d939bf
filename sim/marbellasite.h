#pragma once

#include "simsessions.h"
#include "simsite.h"

#include <QDate>
#include <QHash>

// The Marbella free-SMS site: a login that redirects to the account page with a session cookie, the account page
// with the daily quota and a routing value, a new GIF picture code at each request, and the send.
class MarbellaSite : public SimSite {
public:
    struct Account {
        QByteArray user;
        QByteArray password;
        int dailyLimit = 3;
        int sentToday = 0;
        QDate day; // the day sentToday counts
    };

    MarbellaSite(); // with the demo accounts

    SimResponse handle(const SimRequest& request) override;
    QStringList demoAccounts() const override;

    void addAccount(const Account& account);
    // The code in the last picture served, to any session.
    QByteArray lastCode() const { return m_lastCode; }
    // Messages an account sent today; -1 for an unknown one.
    int sentToday(const QByteArray& user);

private:
    struct Session {
        int account = -1;
        QByteArray routing;
        QByteArray code; // of the last picture; empty once tried
    };

    Account& today(int index); // the account with its count of today
    Session* session(const SimRequest& request);
    SimResponse redirect(const QByteArray& location, const QList<QByteArray>& extra = {}) const;
    SimResponse page(const QByteArray& title, const QByteArray& content) const;
    SimResponse homePage() const;
    SimResponse signupPage() const;
    SimResponse loginPage(const QByteArray& notice) const;
    SimResponse login(const SimRequest& request);
    SimResponse accountPage(Session& s);
    SimResponse picture(Session& s);
    SimResponse send(Session& s, const SimRequest& request);

    QList<Account> m_accounts;
    SimSessions<Session> m_sessions;
    QByteArray m_lastCode;
};
