// The real socket under the exchange driver, against servers that misbehave in the ordinary ways.
#include "probegateway.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// A server on 127.0.0.1 that does one thing with each connection.
class Peer : public QObject {
public:
    std::function<void(QTcpSocket*)> onConnection;
    QTcpServer server;
    QList<QByteArray> received;
    int disconnects = 0;

    Peer() {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                received.append(QByteArray());
                const qsizetype index = received.size() - 1;
                connect(s, &QTcpSocket::readyRead, this, [this, s, index] { received[index] += s->readAll(); });
                connect(s, &QTcpSocket::disconnected, this, [this] { ++disconnects; });
                if (onConnection)
                    onConnection(s);
            }
        });
    }
};

struct Rig {
    ScriptedFrontend fe;
    ProbeGateway* probe = nullptr;
    SmsEngine engine{fe, ProbeRig::withProbe(probe), TcpConnectionFactory()};
    QSignalSpy finished{&engine, &SmsEngine::sendFinished};

    explicit Rig(quint16 port) {
        probe->port = port;
        engine.selectServiceNamed("Probe");
        probe->onAnswer = [](SendContext& e) { e.finish(ReportOf(true, true, {})); };
    }
    // A message the probe takes, to a number of no listed operator: this is about the exchange.
    void start() {
        SendRequest request;
        request.message = "hola";
        request.recipient = "612345678";
        engine.send(request);
    }
    bool waitForEnd() { return !finished.isEmpty() || finished.wait(10000); }
};

const QByteArray kHead = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";

} // namespace

class TestTcpConnection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refused() {
        quint16 port = 0;
        {
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress::LocalHost));
            port = gone.serverPort();
        }
        Rig rig(port);
        rig.start();
        QVERIFY(rig.waitForEnd());
        QVERIFY(rig.probe->answers.isEmpty());
        QCOMPARE(rig.engine.view().notSent, 1);
        QVERIFY(rig.engine.view().status.endsWith(" Error al conectar con probe.sim"));
    }

    // The server resets the connection after some data: what arrived is the answer.
    void resetAfterData() {
        Peer peer;
        peer.onConnection = [](QTcpSocket* s) {
            connect(s, &QTcpSocket::readyRead, s, [s] {
                s->write(kHead + "hola");
                s->flush();
                s->waitForBytesWritten(1000);
                s->abort();
            });
        };
        Rig rig(peer.server.serverPort());
        rig.start();
        QVERIFY(rig.waitForEnd());
        QCOMPARE(rig.probe->answers, QList<QByteArray>{kHead + "hola"});
        QCOMPARE(rig.engine.view().sent, 1);
    }

    // Closed before a byte is sent: the answer function runs with an empty answer.
    void closedAtOnce() {
        Peer peer;
        peer.onConnection = [](QTcpSocket* s) { s->disconnectFromHost(); };
        Rig rig(peer.server.serverPort());
        rig.start();
        QVERIFY(rig.waitForEnd());
        QCOMPARE(rig.probe->answers, QList<QByteArray>{QByteArray()});
    }

    // A server that never answers holds the send until "Parar", which closes the socket and silences the answer.
    void neverAnswersThenParar() {
        Peer peer;
        Rig rig(peer.server.serverPort());
        rig.start();
        QTRY_COMPARE(peer.received.size(), 1);
        QTRY_VERIFY(peer.received.first().endsWith("\r\n\r\n"));
        QVERIFY(rig.engine.view().pararEnabled);
        rig.engine.stop();
        QTRY_COMPARE(peer.disconnects, 1);
        QVERIFY(rig.probe->answers.isEmpty());
        QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
        QVERIFY(rig.engine.view().enviarEnabled);
    }

    // A page of several megabytes arrives whole, in whatever pieces the network makes of it.
    void severalMegabytes() {
        QByteArray page = kHead;
        for (int i = 0; page.size() < 6 * 1024 * 1024; ++i)
            page += "<p>linea " + QByteArray::number(i) + "</p>\r\n";
        Peer peer;
        peer.onConnection = [&page](QTcpSocket* s) {
            connect(s, &QTcpSocket::readyRead, s, [s, &page] {
                if (s->property("sent").toBool())
                    return;
                s->setProperty("sent", true);
                s->write(page);
                s->disconnectFromHost();
            });
        };
        Rig rig(peer.server.serverPort());
        rig.start();
        QVERIFY(rig.waitForEnd());
        QCOMPARE(rig.probe->answers.size(), 1);
        QCOMPARE(rig.probe->answers.first().size(), page.size());
        QVERIFY(rig.probe->answers.first() == page);
    }
};

QTEST_GUILESS_MAIN(TestTcpConnection)
#include "tst_tcpconnection.moc"
