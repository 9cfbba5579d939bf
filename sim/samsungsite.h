#pragma once

#include "simsite.h"

#include <QDateTime>
#include <QHash>

#include <memory>

// Samsung's mobile community on its two hosts: the main web host takes the login and hands two values over to the
// community host, which logs the member in, shows the point balance and sends SMS for 10 points each, at once or
// at a chosen time. One object per host; both share the members.
class SamsungSite : public SimSite {
public:
    enum class Host { Main, Community };

    struct Account {
        QByteArray user;
        QByteArray password;
        int points = 0;
        bool mustChangePassword = false;
    };

    // What both hosts know: the members, the values handed over between them and the community's sessions.
    struct Club {
        Club(); // with the demo accounts

        QList<Account> accounts;
        QHash<QByteArray, QPair<QByteArray, QByteArray>> handovers; // token -> typed user and password
        QList<QByteArray> handoverOrder;                            // oldest first, to bound the table
        QHash<QByteArray, int> sessions;                            // session id -> account index
        QList<QByteArray> sessionOrder;

        int find(const QByteArray& user) const;
    };

    SamsungSite(Host host, std::shared_ptr<Club> club);

    SimResponse handle(const SimRequest& request) override;
    QStringList demoAccounts() const override;

    // The balance of an account; -1 for an unknown one.
    int points(const QByteArray& user) const;
    // The clock that decides which delivery times lie ahead; tests set it.
    QDateTime now() const;
    void setNow(const QDateTime& now) { m_now = now; }

private:
    SimResponse mainHome() const;
    SimResponse mainLogin(const SimRequest& request);
    SimResponse communityHome(const SimRequest& request) const;
    SimResponse communityLogin(const SimRequest& request);
    SimResponse memberPage(const SimRequest& request) const;
    SimResponse sendForm(const SimRequest& request) const;
    SimResponse send(const SimRequest& request);
    SimResponse blockedPage() const;
    int sessionAccount(const SimRequest& request) const;
    QByteArray frame(const QByteArray& title, const QByteArray& content) const;

    Host m_host;
    std::shared_ptr<Club> m_club;
    QDateTime m_now; // invalid: the real clock
};
