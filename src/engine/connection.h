#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// One TCP connection of one exchange. A fresh object per exchange, so that nothing of a stopped exchange can
// reach the next one.
class Connection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Connection() override = default;

    virtual void open(const QByteArray& host, quint16 port) = 0;
    virtual void write(const QByteArray& data) = 0;
    // Closes at once; what was not read is dropped and no further signal is emitted.
    virtual void abort() = 0;
    virtual bool isOpen() const = 0;

Q_SIGNALS:
    void connected();
    void received(const QByteArray& chunk);
    // The peer closed, or reading failed after the connection was up: the read loop ends.
    void closed();
    // The connection could not be made.
    void failed(const QString& reason);
};

using ConnectionFactory = std::function<std::unique_ptr<Connection>()>;

// Real sockets.
ConnectionFactory TcpConnectionFactory();
