#include "fakeserver.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// Length of a complete request in buf, or -1 while it is incomplete.
int completeLength(const QByteArray& buf) {
    const int end = int(buf.indexOf("\r\n\r\n"));
    if (end < 0)
        return -1;
    int length = 0;
    for (const QByteArray& line : buf.left(end).split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:"))
            length = l.mid(15).trimmed().toInt();
    }
    const int total = end + 4 + length;
    return buf.size() >= total ? total : -1;
}

} // namespace

FakeServer::FakeServer() {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeServer::onConnection);
}

void FakeServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++connections;
        auto* buffer = new QByteArray;
        connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const int n = completeLength(*buffer);
            if (n < 0)
                return;
            requests.append(buffer->left(n));
            buffer->clear();
            const Reply reply = m_replies.isEmpty() ? Reply{HttpAnswer("vacio")} : m_replies.takeFirst();
            if (reply.silent)
                return;
            const int size = reply.chunkSize > 0 ? reply.chunkSize : int(reply.bytes.size());
            QList<QByteArray> chunks;
            for (int i = 0; i < reply.bytes.size(); i += size)
                chunks << reply.bytes.mid(i, size);
            // Chunks go out one event-loop turn apart so the peer reads them separately.
            auto send = std::make_shared<std::function<void(int)>>();
            *send = [socket, chunks, reply, send](int i) {
                if (i < chunks.size()) {
                    socket->write(chunks[i]);
                    socket->flush();
                    QTimer::singleShot(5, socket, [send, i] { (*send)(i + 1); });
                } else if (reply.close) {
                    socket->disconnectFromHost();
                }
            };
            (*send)(0);
        });
    }
}

QByteArray HttpAnswer(const QByteArray& body, const QList<QByteArray>& headLines) {
    QByteArray a = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n";
    for (const QByteArray& l : headLines)
        a += l + "\r\n";
    a += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return a;
}
