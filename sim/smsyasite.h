#pragma once

#include "simsite.h"

#include <QDate>

// The SMSya site: a private area behind HTTP Basic authentication with one free SMS a day, a send form with an
// anti-robot value and a JPEG picture code.
class SmsYaSite : public SimSite {
public:
    struct Account {
        QByteArray user;
        QByteArray password;
        QDate lastSent;     // the day of the last SMS
        QByteArray antibot; // of the last form shown
        QByteArray code;    // of the last picture shown; empty once tried
    };

    SmsYaSite(); // with the demo account

    SimResponse handle(const SimRequest& request) override;
    QStringList demoAccounts() const override;

    void addAccount(const Account& account);
    // The code in the last picture served, to any account.
    QByteArray lastCode() const { return m_lastCode; }
    // The day's SMS of an account was sent; false for an unknown one.
    bool sentToday(const QByteArray& user) const;

private:
    int authorized(const SimRequest& request) const; // account index, -1 when the credentials fail
    SimResponse unauthorized() const;
    SimResponse homePage() const;
    SimResponse privateArea(Account& a);
    SimResponse picture(Account& a);
    SimResponse send(Account& a, const SimRequest& request);
    SimResponse page(const QByteArray& title, const QByteArray& content) const;

    QList<Account> m_accounts;
    QByteArray m_lastCode;
};
