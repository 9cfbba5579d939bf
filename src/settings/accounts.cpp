#include "accounts.h"

Accounts::Accounts(const QStringList& services)
    : m_services(services), m_users(size_t(services.size())), m_passwords(size_t(services.size())) {
    for (int r = 0; r < rows(); ++r) {
        user(r, 0) = "1";
        password(r, 0) = "1";
    }
}

int Accounts::rowOf(const QString& service) const {
    return int(m_services.indexOf(service));
}

int Accounts::selected(int row) const {
    bool ok = false;
    const int k = user(row, 0).trimmed().toInt(&ok);
    return (ok && k >= 1 && k <= 10) ? k : 1;
}

void Accounts::setSelected(int row, int account) {
    const QByteArray text = QByteArray::number(account);
    user(row, 0) = text;
    password(row, 0) = text;
}

QByteArray Accounts::selectedUser(const QString& service) const {
    const int r = rowOf(service);
    return r < 0 ? QByteArray() : user(r, selected(r));
}

QByteArray Accounts::selectedPassword(const QString& service) const {
    const int r = rowOf(service);
    return r < 0 ? QByteArray() : password(r, selected(r));
}
