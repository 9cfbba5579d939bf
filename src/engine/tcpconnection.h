#pragma once

#include "connection.h"

#include <QTcpSocket>

class TcpConnection : public Connection {
    Q_OBJECT
public:
    TcpConnection();
    void open(const QByteArray& host, quint16 port) override;
    void write(const QByteArray& data) override;
    void abort() override;
    bool isOpen() const override;

private:
    void onReadyRead();
    void onDisconnected();
    void onError(QAbstractSocket::SocketError error);

    QTcpSocket m_socket;
    bool m_wasConnected = false;
    bool m_done = false;
};
