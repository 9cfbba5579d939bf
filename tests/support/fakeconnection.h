#pragma once

#include "engine/connection.h"

#include <QList>
#include <QPointer>

// A connection driven by the test: it connects, delivers exact chunks and closes when told to.
class FakeConnection : public Connection {
    Q_OBJECT
public:
    void open(const QByteArray& host, quint16 port) override;
    void write(const QByteArray& data) override { written += data; }
    void abort() override { aborted = true; }
    bool isOpen() const override { return m_open && !aborted; }

    void accept();                         // the connection is up
    void refuse();                         // the connection cannot be made
    void deliver(const QByteArray& chunk); // one chunk arrives
    void peerClose();                      // the server closes

    QByteArray host;
    quint16 port = 0;
    QByteArray written;
    bool aborted = false;

private:
    bool m_open = false;
};

class FakeNetwork {
public:
    ConnectionFactory factory();
    FakeConnection* last() const { return m_connections.isEmpty() ? nullptr : m_connections.last().data(); }
    int count() const { return int(m_connections.size()); }

private:
    QList<QPointer<FakeConnection>> m_connections;
};
