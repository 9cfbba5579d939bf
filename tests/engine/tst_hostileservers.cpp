// Servers that stall, drip, flood, never close or slip a header into a cookie, as real sockets on 127.0.0.1.
// Every exchange ends within its limits, with the right text and with bounded memory.
#include "base/cp1252.h"
#include "gatewayrig.h"
#include "probegateway.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

namespace {

// A guard against a send that never ends, not a timing requirement.
constexpr int kHangGuardMs = 60000;
constexpr qint64 kMiB = 1024 * 1024;

// A value of /proc/self/status in bytes ("VmRSS", "VmHWM").
qint64 statusBytes(const QByteArray& key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Starts a new peak: the kernel sets the high-water mark back to the current resident size.
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

class HostileServer : public QObject {
public:
    enum class Mode { Silent, Drip, Endless, KeepAlive };

    explicit HostileServer(Mode mode) : m_mode(mode) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, &HostileServer::onConnection);
    }
    quint16 port() const { return m_server.serverPort(); }

    qint64 sent = 0;                                   // body bytes written
    bool peerClosed = false;                           // the program closed the connection
    static constexpr qint64 kEndlessStop = 256 * kMiB; // where the endless answer would stop without a cap

private:
    void onConnection() {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                peerClosed = true;
                s->deleteLater();
            });
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                s->readAll();
                if (m_answered)
                    return;
                m_answered = true;
                answer(s);
            });
        }
    }

    void answer(QTcpSocket* s) {
        switch (m_mode) {
        case Mode::Silent:
            break;
        case Mode::Drip: {
            auto* t = new QTimer(s);
            connect(t, &QTimer::timeout, s, [this, s] {
                s->write("x");
                ++sent;
            });
            t->start(100);
            break;
        }
        case Mode::Endless: {
            s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n");
            const QByteArray block(64 * 1024, 'x');
            auto fill = [this, s, block] {
                while (s->bytesToWrite() < kMiB && sent < kEndlessStop) {
                    s->write(block);
                    sent += block.size();
                }
                if (sent >= kEndlessStop && s->bytesToWrite() == 0)
                    s->disconnectFromHost();
            };
            connect(s, &QTcpSocket::bytesWritten, s, fill);
            fill();
            break;
        }
        case Mode::KeepAlive:
            // A complete answer, and the connection left open against "Connection: Close".
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: keep-alive\r\n\r\nhola");
            break;
        }
    }

    Mode m_mode;
    QTcpServer m_server;
    bool m_answered = false;
};

// The probe service on real sockets, with short limits so that the tests do not wait minutes.
struct Rig {
    ScriptedFrontend fe;
    ProbeGateway* probe = nullptr;
    SmsEngine engine{fe, ProbeRig::withProbe(probe)};

    explicit Rig(quint16 port, int timeoutSeconds = 1, int limitSeconds = 3) {
        engine.selectServiceNamed("Probe");
        engine.options().TimeoutSeconds = timeoutSeconds;
        engine.limits().overallSeconds = limitSeconds;
        probe->port = port;
    }

    // A message the probe takes, to a number of no listed operator: these tests are about the exchange.
    void start() {
        SendRequest request;
        request.message = "hola";
        request.recipient = "612345678";
        engine.send(request);
    }

    bool run() {
        QSignalSpy finished(&engine, &SmsEngine::sendFinished);
        start();
        return !finished.isEmpty() || finished.wait(kHangGuardMs);
    }

    QByteArray lastBox() const { return fe.boxes.isEmpty() ? QByteArray() : fe.boxes.last().text; }
};

const QByteArray kConnectFailure = W("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con probe.sim");

} // namespace

class TestHostileServers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stallingServersEndAsAFailedConnection_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("timeoutSeconds");
        QTest::addColumn<int>("limitSeconds");
        QTest::addColumn<bool>("bytesArrived");
        QTest::newRow("never answers: inactivity") << int(HostileServer::Mode::Silent) << 1 << 300 << false;
        QTest::newRow("drips a byte every 100 ms: overall limit") << int(HostileServer::Mode::Drip) << 2 << 4 << true;
        QTest::newRow("keeps the connection open after a complete answer")
            << int(HostileServer::Mode::KeepAlive) << 1 << 300 << true;
    }

    void stallingServersEndAsAFailedConnection() {
        QFETCH(int, mode);
        QFETCH(int, timeoutSeconds);
        QFETCH(int, limitSeconds);
        QFETCH(bool, bytesArrived);
        HostileServer server{HostileServer::Mode(mode)};
        Rig rig(server.port(), timeoutSeconds, limitSeconds);
        QVERIFY(rig.run());
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox(), kConnectFailure);
        QCOMPARE(rig.fe.boxes.last().icon, Frontend::Icon::Error);
        QCOMPARE(rig.engine.view().notSent, 1);
        QVERIFY(rig.probe->answers.isEmpty()); // the answer function never saw the partial answer
        QCOMPARE(!rig.engine.answer().isEmpty(), bytesArrived);
        QVERIFY(rig.engine.view().enviarEnabled);
        QTRY_VERIFY(server.peerClosed); // the program hung up
    }

    void endlessAnswerIsCappedWithBoundedMemory() {
        HostileServer server(HostileServer::Mode::Endless);
        Rig rig(server.port(), 60, 300);
        rig.probe->onAnswer = [](SendContext& e) { e.finish(ReportOf(false, true, "respuesta entera")); };
        const bool peakReset = resetPeak();
        const qint64 before = statusBytes("VmRSS");
        QVERIFY(rig.run());
        const qint64 peak = peakReset ? statusBytes("VmHWM") : -1;
        if (peakReset) {
            // Without the cap the answer alone would pass 256 MiB.
            QVERIFY2(peak - before < 128 * kMiB,
                     qPrintable(QStringLiteral("peak grew by %1 MiB").arg((peak - before) / kMiB)));
        }

        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox(), W("¡¡Mensaje NO enviado al servidor SMS!! La respuesta de probe.sim es demasiado "
                                  "grande (más de 16 MB)"));
        QCOMPARE(rig.engine.view().notSent, 1);
        QVERIFY(rig.engine.answer().size() <= 16 * kMiB);
        QVERIFY(server.sent < HostileServer::kEndlessStop);
        QTRY_VERIFY(server.peerClosed);
    }

    void readLimitStillEndsBelowTheCap() {
        HostileServer server(HostileServer::Mode::Endless);
        Rig rig(server.port(), 60, 300);
        rig.probe->readLimit = 30000;
        rig.probe->onAnswer = [](SendContext& e) { e.finish(ReportOf(true, true, {})); };
        QVERIFY(rig.run());
        QCOMPARE(rig.probe->answers.size(), 1);
        QVERIFY(rig.probe->answers.first().size() > 30000);
        QCOMPARE(rig.engine.view().sent, 1);
        QVERIFY(rig.fe.boxes.isEmpty());
    }

    void pararEndsAStalledExchangeSilently() {
        HostileServer server(HostileServer::Mode::Silent);
        Rig rig(server.port(), 1, 2);
        rig.start();
        QTRY_VERIFY(rig.engine.view().status == "Paso 1");
        QTest::qWait(200);
        QVERIFY(rig.engine.view().pararEnabled);
        rig.engine.stop();
        QVERIFY(rig.engine.view().enviarEnabled);
        QTRY_VERIFY(server.peerClosed);
        // Past both limits nothing more is reported.
        QTest::qWait(2500);
        QVERIFY(rig.fe.boxes.isEmpty());
        QCOMPARE(rig.engine.view().notSent, 0);
    }

    void cookieWithABareLineFeedAddsNoHeader() {
        SocketRig rig("MGM", "ana@mgm.sim", "clave");
        const QByteArray login = HttpAnswer("<h1>Bienvenido</h1><input name=\"CodCli\" value=\"C1\">"
                                            "<input name=\"Correo\" value=\"ana@mgm.sim\">",
                                            {"Set-Cookie: PHPSESSID=abc\nX-Inyectada: si; path=/"});
        rig.server.enqueue(login);
        rig.server.enqueue(HttpAnswer("Su Mensaje ha sido Enviado"));
        QVERIFY(rig.send("hola", "612345678", kHangGuardMs));
        QCOMPARE(rig.server.requests.size(), 2);
        const QByteArray second = rig.server.requests.at(1);
        QVERIFY2(second.contains("\r\nCookie: PHPSESSID=abc\r\n"), second.constData());
        QVERIFY2(!second.contains("X-Inyectada"), second.constData());
        QCOMPARE(rig.engine.view().sent, 1);
    }
};

QTEST_GUILESS_MAIN(TestHostileServers)
#include "tst_hostileservers.moc"
