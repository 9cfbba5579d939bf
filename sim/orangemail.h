#pragma once

#include "simsite.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

class QTcpSocket;

// The operator's mail-to-SMS gateway: an SMTP service that turns mail to a registered number at its domain into an
// SMS whose text is the mail's sender address. One session per connection, on the event loop.
class OrangeMail : public QObject {
    Q_OBJECT
public:
    // Lines and mail beyond these are refused.
    static constexpr int kMaxLineLength = 4096;
    static constexpr int kMaxMailBytes = 64 * 1024;

    OrangeMail(const QByteArray& host, const QByteArray& domain, QObject* parent = nullptr); // with the demo numbers

    void addNumber(const QByteArray& number);
    QList<QByteArray> numbers() const { return m_numbers; }
    QStringList demoAccounts() const;

    // Takes over a fresh connection and greets it.
    void accept(QTcpSocket* socket);

Q_SIGNALS:
    void delivered(const Delivery& delivery);

private:
    class Session;
    void read(Session& s);
    void command(Session& s, const QByteArray& line);
    void dataLine(Session& s, const QByteArray& line);
    // The number of an address at the gateway's domain; empty for any other address.
    QByteArray numberOf(const QByteArray& address) const;

    QByteArray m_host;
    QByteArray m_domain;
    QList<QByteArray> m_numbers;
};
