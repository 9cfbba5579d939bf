#pragma once

#include "simsessions.h"
#include "simsite.h"

#include <QDate>
#include <QHash>

// The SMS.ac community site: a login that redirects, a home page that holds the send frame, the frame page with its
// form target and state field, the multipart post of the message and the page the post redirects to.
class SmsAcSite : public SimSite {
public:
    // How an account's pages differ from the usual walk, so that every path can be reached.
    enum class Variant {
        Normal,
        NoCookie,     // the login redirects but sets no cookie
        NoFrame,      // the home page has no send frame
        NoForm,       // the frame page has neither form target nor state field
        FullLocation, // the post redirects to a full address
        Unclear,      // the verdict page says neither sent nor failed
    };

    struct Account {
        QByteArray user;
        QByteArray password;
        Variant variant = Variant::Normal;
        int perMobile = 5; // SMS a day to each mobile
    };

    SmsAcSite(); // with the demo accounts

    SimResponse handle(const SimRequest& request) override;
    QStringList demoAccounts() const override;

    void addAccount(const Account& account);

private:
    struct Session {
        int account = -1;
        QByteArray uid;       // the frame's query value
        QByteArray viewState; // the state field the frame page gave out last
    };
    struct Result {
        int account = -1;
        bool sent = false;
    };

    SimResponse homePage() const;
    SimResponse loginPage(const QByteArray& notice) const;
    SimResponse login(const SimRequest& request);
    SimResponse accountHome(const SimRequest& request);
    SimResponse framePage(const SimRequest& request);
    SimResponse post(const SimRequest& request);
    SimResponse verdict(const SimRequest& request) const;
    Session* session(const SimRequest& request);
    const Session* session(const SimRequest& request) const;
    QByteArray frame(const QByteArray& title, const QByteArray& content) const;
    // Today's sends of an account to a mobile, counted against its daily limit.
    int& sentToday(int account, const QByteArray& number);

    QList<Account> m_accounts;
    SimSessions<Session> m_sessions; // authentication cookie -> session
    QHash<int, Result> m_results;    // the verdict pages by their id
    int m_nextResult = 1;
    QDate m_day;
    QHash<QByteArray, int> m_today; // "account|number" -> SMS sent today
};
