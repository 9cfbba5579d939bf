#include "fakeconnection.h"

void FakeConnection::open(const QByteArray& h, quint16 p) {
    host = h;
    port = p;
}

void FakeConnection::accept() {
    m_open = true;
    Q_EMIT connected();
}

void FakeConnection::refuse() {
    Q_EMIT failed(QStringLiteral("Connection refused"));
}

void FakeConnection::deliver(const QByteArray& chunk) {
    Q_EMIT received(chunk);
}

void FakeConnection::peerClose() {
    m_open = false;
    Q_EMIT closed();
}

ConnectionFactory FakeNetwork::factory() {
    return [this] {
        auto* c = new FakeConnection;
        m_connections << QPointer<FakeConnection>(c);
        return std::unique_ptr<Connection>(c);
    };
}
