#include "tcpconnection.h"

#include <QNetworkProxy>

TcpConnection::TcpConnection() {
    m_socket.setProxy(QNetworkProxy::NoProxy); // the program speaks to proxies itself
    // Read what the engine takes chunk by chunk; a fast sender waits in the kernel instead of in our memory.
    m_socket.setReadBufferSize(256 * 1024);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_wasConnected = true;
        Q_EMIT connected();
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &TcpConnection::onReadyRead);
    connect(&m_socket, &QTcpSocket::disconnected, this, &TcpConnection::onDisconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &TcpConnection::onError);
}

void TcpConnection::open(const QByteArray& host, quint16 port) {
    m_socket.connectToHost(QString::fromLatin1(host), port);
}

void TcpConnection::write(const QByteArray& data) {
    m_socket.write(data);
}

void TcpConnection::abort() {
    m_done = true;
    m_socket.blockSignals(true);
    m_socket.abort();
}

bool TcpConnection::isOpen() const {
    return m_socket.state() != QAbstractSocket::UnconnectedState;
}

void TcpConnection::onReadyRead() {
    if (m_done)
        return;
    const QByteArray chunk = m_socket.readAll();
    if (!chunk.isEmpty())
        Q_EMIT received(chunk);
}

void TcpConnection::onDisconnected() {
    if (m_done)
        return;
    onReadyRead(); // what arrived with the close
    if (m_done)
        return;
    m_done = true;
    Q_EMIT closed();
}

void TcpConnection::onError(QAbstractSocket::SocketError error) {
    if (m_done)
        return;
    if (!m_wasConnected) {
        m_done = true;
        Q_EMIT failed(m_socket.errorString());
        return;
    }
    // After the connection was up every error just ends the reading.
    if (error != QAbstractSocket::RemoteHostClosedError || m_socket.state() == QAbstractSocket::UnconnectedState)
        onDisconnected();
}

ConnectionFactory TcpConnectionFactory() {
    return [] { return std::unique_ptr<Connection>(new TcpConnection); };
}
