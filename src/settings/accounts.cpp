#include "accounts.h"

Accounts::Accounts() {
    for (int r = 0; r < kRows; ++r) {
        m_users[r][0] = "1";
        m_passwords[r][0] = "1";
    }
}

const QStringList& Accounts::Services() {
    static const QStringList names = {
        QStringLiteral("MGM"),      QStringLiteral("Samsung"),   QStringLiteral("Marbella"), QStringLiteral("Noxtrum"),
        QStringLiteral("Danet"),    QStringLiteral("SMS.ac"),    QStringLiteral("SMSya"),    QStringLiteral("DanUP"),
        QStringLiteral("Quefuede"), QStringLiteral("Universia"), QStringLiteral("WOWLG")};
    return names;
}

int Accounts::rowOf(const QString& service) {
    return int(Services().indexOf(service));
}

int Accounts::selected(int row) const {
    bool ok = false;
    const int k = m_users[row][0].trimmed().toInt(&ok);
    return (ok && k >= 1 && k <= 10) ? k : 1;
}

void Accounts::setSelected(int row, int account) {
    const QByteArray text = QByteArray::number(account);
    m_users[row][0] = text;
    m_passwords[row][0] = text;
}

QByteArray Accounts::selectedUser(const QString& service) const {
    const int r = rowOf(service);
    return r < 0 ? QByteArray() : m_users[r][selected(r)];
}

QByteArray Accounts::selectedPassword(const QString& service) const {
    const int r = rowOf(service);
    return r < 0 ? QByteArray() : m_passwords[r][selected(r)];
}
