#pragma once

#include <QByteArray>
#include <QStringList>
#include <array>

// Up to ten accounts per service. Column 0 of both grids holds the selected account number as text ("1".."10");
// columns 1 to 10 the user names and passwords of accounts 1 to 10.
class Accounts {
public:
    static constexpr int kRows = 11;
    static constexpr int kColumns = 11;

    Accounts();

    static const QStringList& Services();     // row order: "MGM", "Samsung", ... "WOWLG"
    static int rowOf(const QString& service); // -1 when the service has no accounts

    QByteArray& user(int row, int column) { return m_users[row][column]; }
    QByteArray& password(int row, int column) { return m_passwords[row][column]; }
    const QByteArray& user(int row, int column) const { return m_users[row][column]; }
    const QByteArray& password(int row, int column) const { return m_passwords[row][column]; }

    // The selected account number 1..10; a value outside that range selects account 1.
    int selected(int row) const;
    void setSelected(int row, int account);
    QByteArray selectedUser(const QString& service) const;
    QByteArray selectedPassword(const QString& service) const;

private:
    std::array<std::array<QByteArray, kColumns>, kRows> m_users;
    std::array<std::array<QByteArray, kColumns>, kRows> m_passwords;
};
