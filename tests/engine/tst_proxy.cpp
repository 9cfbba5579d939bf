#include "engine/smsengine.h"
#include "fakeserver.h"
#include "gatewayrig.h"
#include "probegateway.h"
#include "scriptedfrontend.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kUser = "viajero";
const QByteArray kPassword = "t4rv3lo";

quint16 freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// The value of the first header with this name, or a null array.
QByteArray headerValue(const QByteArray& request, const QByteArray& name) {
    const QByteArray head = request.left(request.indexOf("\r\n\r\n"));
    const QList<QByteArray> lines = head.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = int(line.indexOf(':'));
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QByteArray requestLine(const QByteArray& request) {
    return request.left(request.indexOf("\r\n"));
}

QByteArray bodyOf(const QByteArray& request) {
    const int end = int(request.indexOf("\r\n\r\n"));
    return end < 0 ? QByteArray() : request.mid(end + 4);
}

// A real tinyproxy with Basic authentication on a free loopback port, run in the foreground.
class TinyProxy {
public:
    ~TinyProxy() { stop(); }

    static QString executable() { return QStandardPaths::findExecutable(QStringLiteral("tinyproxy")); }

    bool start(const QByteArray& user, const QByteArray& password) {
        // The free port can be taken between the check and tinyproxy's bind: try a few.
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_port = freeLoopbackPort();
            if (m_port == 0 || !writeConfig(user, password))
                return false;
            m_process.setProgram(executable());
            m_process.setArguments({QStringLiteral("-d"), QStringLiteral("-c"), m_configPath});
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.start();
            if (!m_process.waitForStarted(5000))
                return false;
            if (waitUntilListening())
                return true;
            stop();
        }
        return false;
    }

    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    quint16 port() const { return m_port; }
    QByteArray log() { return m_log += m_process.readAll(); }

private:
    bool writeConfig(const QByteArray& user, const QByteArray& password) {
        if (!m_dir.isValid())
            return false;
        m_configPath = m_dir.filePath(QStringLiteral("tinyproxy.conf"));
        QFile f(m_configPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // No User/Group lines: tinyproxy 1.11 then keeps the current user, root included, with only a warning.
        f.write("Port " + QByteArray::number(m_port) + "\n");
        f.write("Listen 127.0.0.1\n");
        f.write("Timeout 30\n");
        f.write("MaxClients 10\n");
        f.write("LogLevel Info\n");
        f.write("BasicAuth " + user + " " + password + "\n");
        f.write("Allow 127.0.0.1\n");
        return f.error() == QFileDevice::NoError;
    }

    bool waitUntilListening() {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (m_process.state() != QProcess::Running)
                return false; // e.g. the port was taken after all
            QTcpSocket socket;
            socket.setProxy(QNetworkProxy::NoProxy);
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200)) {
                socket.abort();
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QString m_configPath;
    QProcess m_process;
    QByteArray m_log;
    quint16 m_port = 0;
};

} // namespace

// The proxy path against a real proxy: what the engine writes must be understood by an ordinary HTTP proxy, and
// what the proxy answers must reach the service's answer function.
class TestProxy : public QObject {
    Q_OBJECT

    struct Rig {
        ScriptedFrontend fe;
        FakeServer upstream;
        ProbeGateway* probe = nullptr;
        SmsEngine engine{fe, ProbeRig::withProbe(probe), TcpConnectionFactory()};
        QSignalSpy finished{&engine, &SmsEngine::sendFinished};

        Rig(quint16 proxyPort, const QByteArray& user, const QByteArray& password, int steps) {
            probe->port = upstream.port();
            probe->hostHeader = "127.0.0.1:" + QByteArray::number(upstream.port());
            probe->body = "nombre=Ana&texto=hola+mundo";
            probe->onAnswer = [this, steps](SendContext& e) {
                if (e.step() < steps) {
                    e.setStep(e.step() + 1);
                    probe->Envia(e);
                } else {
                    e.stop();
                }
            };
            engine.options().UsarProxy = true;
            engine.options().ProxyHost = "127.0.0.1";
            engine.options().ProxyPort = QByteArray::number(proxyPort);
            engine.options().ProxyUser = user;
            engine.options().ProxyPass = password;
            engine.selectServiceNamed("Probe");
        }

        bool run() {
            // A message the probe takes, to a number of no listed operator: this is about the exchange.
            SendRequest request;
            request.message = "hola";
            request.recipient = "612345678";
            engine.send(request);
            return finished.size() > 0 || finished.wait(20000);
        }

        QByteArray target(int step) const {
            return "http://127.0.0.1:" + QByteArray::number(upstream.port()) + "/paso" + QByteArray::number(step);
        }
    };

    TinyProxy m_proxy;

private Q_SLOTS:
    void initTestCase() {
        // The proxy path is only tested against a real proxy: without one the test fails.
        QVERIFY2(!TinyProxy::executable().isEmpty(),
                 "tinyproxy is not installed (scripts/setup installs it); the proxy test needs a real proxy");
        const bool started = m_proxy.start(kUser, kPassword);
        QVERIFY2(started, m_proxy.log().constData());
    }

    void cleanupTestCase() { m_proxy.stop(); }

    void cleanup() {
        if (QTest::currentTestFailed())
            qWarning("tinyproxy said:\n%s", m_proxy.log().constData());
    }

    void requestsReachTheServiceThroughTheProxy_data() {
        QTest::addColumn<int>("steps");
        QTest::newRow("one step") << 1;
        QTest::newRow("second step rebuilds its target") << 2;
    }

    void requestsReachTheServiceThroughTheProxy() {
        QFETCH(int, steps);
        Rig rig(m_proxy.port(), kUser, kPassword, steps);
        for (int step = 1; step <= steps; ++step)
            rig.upstream.enqueue(HttpAnswer("<p>respuesta " + QByteArray::number(step) + "</p>"));
        QVERIFY(rig.run());

        // The engine spoke to the proxy, with an absolute target and the proxy's credentials.
        QCOMPARE(rig.engine.tcpHost(), QByteArray("127.0.0.1"));
        QCOMPARE(rig.engine.tcpPort(), int(m_proxy.port()));
        const QByteArray sent = rig.engine.pendingRequest();
        QCOMPARE(requestLine(sent), "POST " + rig.target(steps) + " HTTP/1.0");
        QCOMPARE(headerValue(sent, "Proxy-Authorization"), "Basic " + (kUser + ":" + kPassword).toBase64());

        // The proxy passed each request on in origin form, with its body.
        QCOMPARE(rig.upstream.requests.size(), steps);
        for (int step = 1; step <= steps; ++step) {
            const QByteArray got = rig.upstream.requests[step - 1];
            QCOMPARE(requestLine(got), "POST /paso" + QByteArray::number(step) + " HTTP/1.0");
            QCOMPARE(headerValue(got, "Host"), rig.probe->hostHeader);
            QCOMPARE(bodyOf(got), rig.probe->body);
        }

        // Each answer came back to the service.
        QCOMPARE(rig.probe->steps.size(), steps);
        for (int step = 1; step <= steps; ++step) {
            const QByteArray answer = rig.probe->answers[step - 1];
            QVERIFY2(answer.startsWith("HTTP/1.0 200") || answer.startsWith("HTTP/1.1 200"), answer.constData());
            QVERIFY(answer.endsWith("<p>respuesta " + QByteArray::number(step) + "</p>"));
        }
        QVERIFY(rig.fe.boxes.isEmpty());
    }

    void refusedCredentialsNeverReachTheService_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QList<int>>("statuses");
        // Bad credentials: 407 by RFC 7235, but tinyproxy 1.11 answers 401 to credentials it refuses.
        QTest::newRow("wrong password") << kUser << QByteArray("equivocada") << QList<int>{407, 401};
        QTest::newRow("no credentials") << QByteArray() << QByteArray() << QList<int>{407};
    }

    void refusedCredentialsNeverReachTheService() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(QList<int>, statuses);
        Rig rig(m_proxy.port(), user, password, 1);
        QVERIFY(rig.run());

        const QByteArray sent = rig.engine.pendingRequest();
        QCOMPARE(requestLine(sent), "POST " + rig.target(1) + " HTTP/1.0");
        const QByteArray auth = headerValue(sent, "Proxy-Authorization");
        if (user.isEmpty() && password.isEmpty())
            QVERIFY(auth.isNull());
        else
            QCOMPARE(auth, "Basic " + (user + ":" + password).toBase64());

        QCOMPARE(rig.probe->answers.size(), 1);
        const QByteArray answer = rig.probe->answers.first();
        bool matched = false;
        for (int status : statuses) {
            const QByteArray code = " " + QByteArray::number(status) + " ";
            matched = matched || answer.startsWith("HTTP/1.0" + code) || answer.startsWith("HTTP/1.1" + code);
        }
        QVERIFY2(matched, answer.left(200).constData());
        QCOMPARE(rig.upstream.connections, 0);
        QVERIFY(rig.upstream.requests.isEmpty());
    }

    // SMS.ac's post may redirect to a full address: the proxy gets it as it stands, not prefixed a second time.
    void fullAddressRedirectThroughTheProxy() {
        SocketRig rig("SMS.ac", kUser, kPassword);
        const QByteArray origin = "127.0.0.1:" + QByteArray::number(rig.server.port());
        Endpoint e = rig.engine.endpoints().get(QStringLiteral("SMS.ac"));
        e.host = origin; // a name the proxy can reach
        rig.engine.endpoints().set(QStringLiteral("SMS.ac"), e);
        rig.engine.options().UsarProxy = true;
        rig.engine.options().ProxyHost = "127.0.0.1";
        rig.engine.options().ProxyPort = QByteArray::number(m_proxy.port());
        rig.engine.options().ProxyUser = kUser;
        rig.engine.options().ProxyPass = kPassword;
        const QByteArray full = "http://" + origin + "/SendSMS/SMSSent.aspx?id=9";
        rig.server.enqueue(
            "HTTP/1.0 302 Found\r\nSet-Cookie: .ASPXAUTH=A1; path=/\r\nLocation: /HomePage/Default.aspx\r\n"
            "Content-Length: 0\r\n\r\n");
        rig.server.enqueue(HttpAnswer("<iframe src=\"/SendSMS/divHomepage.aspx?uid=7\"></iframe>",
                                      {"Set-Cookie: .ASPXAUTH=A2; path=/"}));
        rig.server.enqueue(HttpAnswer("<form action=\"divHomepage.aspx?uid=7\"><input type=\"hidden\" "
                                      "name=\"__VIEWSTATE\" value=\"dDw=\">"));
        rig.server.enqueue("HTTP/1.0 302 Found\r\nLocation: " + full + "\r\nContent-Length: 0\r\n\r\n");
        rig.server.enqueue(HttpAnswer("<p>Message Sent</p>"));
        QVERIFY(rig.send("hola", "612345678", 20000));

        QCOMPARE(requestLine(rig.engine.pendingRequest()), "GET " + full + " HTTP/1.0");
        QCOMPARE(rig.server.requests.size(), 5);
        QCOMPARE(requestLine(rig.server.requests.at(3)), QByteArray("POST /SendSMS/divHomepage.aspx?uid=7 HTTP/1.0"));
        QCOMPARE(headerValue(rig.server.requests.at(3), "Content-Type"),
                 QByteArray("multipart/form-data; boundary=---------------------------265001916915724"));
        QCOMPARE(requestLine(rig.server.requests.at(4)), QByteArray("GET /SendSMS/SMSSent.aspx?id=9 HTTP/1.0"));
        QCOMPARE(headerValue(rig.server.requests.at(4), "Cookie"), QByteArray(".ASPXAUTH=A2"));
        QCOMPARE(rig.engine.view().sent, 1);
    }
};

QTEST_GUILESS_MAIN(TestProxy)
#include "tst_proxy.moc"
