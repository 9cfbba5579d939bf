#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <functional>

// A local HTTP peer: records each request byte for byte and answers with prepared bytes, optionally in chunks.
class FakeServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        QByteArray bytes;
        int chunkSize = 0;   // 0 = all at once
        bool close = true;   // close after the reply
        bool silent = false; // never answer (and never close)
    };

    FakeServer();
    quint16 port() const { return m_server.serverPort(); }

    void enqueue(const Reply& reply) { m_replies.append(reply); }
    void enqueue(const QByteArray& bytes, int chunkSize = 0) { m_replies.append({bytes, chunkSize, true, false}); }

    QList<QByteArray> requests; // complete requests in arrival order
    int connections = 0;

private:
    void onConnection();
    QTcpServer m_server;
    QList<Reply> m_replies;
};

// A plain HTTP/1.0 answer with the given head lines (each without line end) and body.
QByteArray HttpAnswer(const QByteArray& body, const QList<QByteArray>& headLines = {});
