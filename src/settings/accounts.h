#pragma once

#include <QByteArray>
#include <QStringList>

#include <array>
#include <vector>

// Up to ten accounts per service. Column 0 of both grids holds the selected account number as text ("1".."10");
// columns 1 to 10 the user names and passwords of accounts 1 to 10. One row per service with accounts, in the
// order the services give (also the order of their sections in the settings file).
class Accounts {
public:
    static constexpr int kColumns = 11;

    explicit Accounts(const QStringList& services = {});

    const QStringList& services() const { return m_services; }
    int rows() const { return int(m_services.size()); }
    int rowOf(const QString& service) const; // -1 when the service has no accounts

    QByteArray& user(int row, int column) { return m_users[size_t(row)][size_t(column)]; }
    QByteArray& password(int row, int column) { return m_passwords[size_t(row)][size_t(column)]; }
    const QByteArray& user(int row, int column) const { return m_users[size_t(row)][size_t(column)]; }
    const QByteArray& password(int row, int column) const { return m_passwords[size_t(row)][size_t(column)]; }

    // The selected account number 1..10; a value outside that range selects account 1.
    int selected(int row) const;
    void setSelected(int row, int account);
    QByteArray selectedUser(const QString& service) const;
    QByteArray selectedPassword(const QString& service) const;

private:
    using Row = std::array<QByteArray, kColumns>;
    QStringList m_services;
    std::vector<Row> m_users;
    std::vector<Row> m_passwords;
};
