#include "simserver.h"
#include "simsessions.h"

#include "base/cp1252.h"
#include "settings/endpoints.h"
#include "tempdatadir.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace {

struct Reply {
    QByteArray raw;
    int status = 0;
    QList<QByteArray> headers;
    QByteArray body;

    QList<QByteArray> values(const QByteArray& name) const {
        QList<QByteArray> out;
        for (const QByteArray& h : headers) {
            const qsizetype colon = h.indexOf(':');
            if (colon > 0 && h.left(colon).trimmed().toLower() == name.toLower())
                out << h.mid(colon + 1).trimmed();
        }
        return out;
    }
    // "a=1; b=2" from the Set-Cookie lines, as a browser would send them back.
    QByteArray cookies() const {
        QList<QByteArray> pairs;
        for (const QByteArray& v : values("Set-Cookie"))
            pairs << v.left(v.indexOf(';')).trimmed();
        return pairs.join("; ");
    }
    QByteArray hidden(const QByteArray& name) const {
        const QByteArray marker = "<input type=\"hidden\" name=\"" + name + "\" value=\"";
        const qsizetype at = body.indexOf(marker);
        if (at < 0)
            return "(missing)";
        const qsizetype start = at + marker.size();
        return body.mid(start, body.indexOf('"', start) - start);
    }
    // The figure in 'Dispone de "n"', or -1.
    int credit() const {
        const QByteArray marker = "Dispone de \"";
        const qsizetype at = body.indexOf(marker);
        if (at < 0)
            return -1;
        const qsizetype start = at + marker.size();
        bool ok = false;
        const int n = body.mid(start, body.indexOf('"', start) - start).toInt(&ok);
        return ok ? n : -1;
    }
};

// A request as the program writes it.
QByteArray request(const QByteArray& method, const QByteArray& target, const QByteArray& host,
                   const QByteArray& body = {}, const QByteArray& cookie = {}) {
    QByteArray r = method + ' ' + target +
                   " HTTP/1.0\r\nAccept: */*\r\nAccept-Language: es\r\n"
                   "User-Agent: Mozilla/5.0\r\nHost: " +
                   host + "\r\nConnection: Close\r\n";
    if (!cookie.isEmpty())
        r += "Cookie: " + cookie + "\r\n";
    r += "Cache-control: no-cache\r\n";
    if (!body.isEmpty()) {
        r += "Content-Type: application/x-www-form-urlencoded\r\n";
        r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    r += "\r\n" + body;
    return r;
}

bool parseReply(Reply* reply) {
    const qsizetype end = reply->raw.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    QList<QByteArray> lines = reply->raw.left(end).split('\n');
    for (QByteArray& l : lines)
        l = l.trimmed();
    const QList<QByteArray> status = lines.takeFirst().split(' ');
    if (status.size() < 2 || status.at(0) != "HTTP/1.0")
        return false;
    reply->status = status.at(1).toInt();
    reply->headers = lines;
    reply->body = reply->raw.mid(end + 4);
    return true;
}

} // namespace

class TstSimServer : public QObject {
    Q_OBJECT

private:
    SimServer* m_server = nullptr;

    // Sends the chunks one at a time, each only after the server has read everything before it, then reads the
    // answer until the server closes.
    bool exchange(const QList<QByteArray>& chunks, Reply* reply, int* requestsBeforeLast = nullptr) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server->httpPort());
        if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
            return false;
        QByteArray answer;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
        for (qsizetype i = 0; i < chunks.size(); ++i) {
            if (i == chunks.size() - 1 && requestsBeforeLast)
                *requestsBeforeLast = int(m_server->requests().size());
            const qint64 target = m_server->bytesReceived() + chunks.at(i).size();
            socket.write(chunks.at(i));
            if (!QTest::qWaitFor([&] { return m_server->bytesReceived() >= target; }, 5000))
                return false;
        }
        if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000))
            return false;
        answer += socket.readAll();
        reply->raw = answer;
        return parseReply(reply);
    }

    bool exchange(const QByteArray& whole, Reply* reply) { return exchange(QList<QByteArray>{whole}, reply); }

    bool login(const QByteArray& email, const QByteArray& password, Reply* reply) {
        return exchange(request("POST", "/tarifacliente.php", "www.mgm.sim",
                                "correo=" + email + "&password=" + password + "&submit=Entrar"),
                        reply);
    }

    bool send(const Reply& loginReply, const QByteArray& number, const QByteArray& message, Reply* reply,
              bool withCookie = true, const QByteArray& codCli = {}) {
        const QByteArray body = "CodCli=" + (codCli.isEmpty() ? loginReply.hidden("CodCli") : codCli) +
                                "&Correo=" + loginReply.hidden("Correo") + "&nro_movil=" + number +
                                "&mensaje_sms=" + message;
        return exchange(request("POST", "/_envio_seguro2.php", "www.mgm.sim", body,
                                withCookie ? loginReply.cookies() : QByteArray()),
                        reply);
    }

private Q_SLOTS:
    void init() {
        m_server = new SimServer;
        QVERIFY2(m_server->start(0, 0), qPrintable(m_server->errorString()));
        QVERIFY(m_server->httpPort() != 0);
        QVERIFY(m_server->smtpPort() != 0);
        QVERIFY(m_server->httpPort() != m_server->smtpPort());
    }
    void cleanup() {
        delete m_server;
        m_server = nullptr;
    }

    // A site's session table forgets its oldest sessions past the limit; replacing or closing one keeps the count.
    void sessionTableIsBounded() {
        SimSessions<int> sessions;
        int next = 0;
        auto id = [&next] { return QByteArray::number(next++); };
        const QByteArray first = sessions.open(7, id);
        sessions.put(first, 8); // replaced, not added again
        QCOMPARE(sessions.value(first, -1), 8);
        for (int i = 1; i < SimSessions<int>::kLimit; ++i)
            sessions.open(i, id);
        QVERIFY(sessions.contains(first));
        sessions.open(-1, id);
        QVERIFY(!sessions.contains(first));
        QVERIFY(sessions.find("1"));
        sessions.close("1");
        QVERIFY(!sessions.find("1"));
        QCOMPARE(sessions.value("1", -1), -1);
        // A taken id is never handed out twice.
        int draws = 0;
        const QByteArray fresh = sessions.open(0, [&draws] { return ++draws < 3 ? QByteArray("2") : QByteArray("x"); });
        QCOMPARE(fresh, QByteArray("x"));
    }

    void chunkedRequest_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second"); // negative: from the end of the header block

        QTest::newRow("request line, headers") << 3 << 60;
        QTest::newRow("inside the blank line") << 40 << -2;
        QTest::newRow("header end, inside the body") << 100 << 10;
        QTest::newRow("one byte, last byte") << 1 << 1000000;
    }
    void chunkedRequest() {
        QFETCH(int, first);
        QFETCH(int, second);
        const QByteArray whole =
            request("POST", "/tarifacliente.php", "www.mgm.sim", "correo=demo@tarvelo.sim&password=demo&submit=Entrar");
        const int headerEnd = int(whole.indexOf("\r\n\r\n")) + 4;
        if (second == 1000000)
            second = int(whole.size()) - 1;
        else if (second < 0)
            second = headerEnd + second;
        else if (second < first)
            second = headerEnd + second;
        QVERIFY(first > 0 && first < second && second < whole.size());

        Reply reply;
        int before = -1;
        QVERIFY(exchange({whole.left(first), whole.mid(first, second - first), whole.mid(second)}, &reply, &before));
        QCOMPARE(before, 0); // nothing was taken as a request before the last chunk
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body.contains("Bienvenido"));
        QCOMPARE(m_server->requests(), QList<QByteArray>{whole});
    }

    void dispatch_data() {
        QTest::addColumn<QByteArray>("requestLine");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("marker");

        QTest::newRow("MGM home") << QByteArray("GET /") << QByteArray("www.mgm.sim") << 200
                                  << QByteArray("SMS gratis a todos");
        QTest::newRow("host with port, any case")
            << QByteArray("GET /") << QByteArray("WWW.Mgm.Sim:8780") << 200 << QByteArray("SMS gratis a todos");
        QTest::newRow("proxy form") << QByteArray("GET http://www.mgm.sim/") << QByteArray("www.mgm.sim") << 200
                                    << QByteArray("SMS gratis a todos");
        QTest::newRow("unknown host") << QByteArray("GET /") << QByteArray("www.nadie.sim") << 404
                                      << QByteArray("Not Found");
        QTest::newRow("unknown page") << QByteArray("GET /nada.php") << QByteArray("www.mgm.sim") << 404
                                      << QByteArray("Not Found");
        QTest::newRow("support host") << QByteArray("GET /foro/") << QByteArray("soporte.tarvelo.sim") << 200
                                      << QByteArray("Foro");
        // A browser reaches a simulated host under ".localhost".
        QTest::newRow("under .localhost") << QByteArray("GET /") << QByteArray("www.mgm.sim.localhost:8780") << 200
                                          << QByteArray("SMS gratis a todos");
        QTest::newRow("unknown host under .localhost")
            << QByteArray("GET /") << QByteArray("www.nadie.sim.localhost") << 404 << QByteArray("Not Found");
        QTest::newRow("Quefuede login pieces")
            << QByteArray("GET /tarvelo/quefuede.html") << QByteArray("soporte.tarvelo.sim") << 200
            << QByteArray("name=\"pass\" value=\"&clave=\"");
        QTest::newRow("Universia SMS host") << QByteArray("GET /servicios/sms/index.jsp")
                                            << QByteArray("sms.universia.sim") << 200 << W("Identifícate para enviar");
        QTest::newRow("Quefuede SMS page")
            << QByteArray("GET /sms.asp") << QByteArray("www.quefuede.sim") << 200 << QByteArray("Debes identificarte");
    }
    void dispatch() {
        QFETCH(QByteArray, requestLine);
        QFETCH(QByteArray, host);
        QFETCH(int, status);
        QFETCH(QByteArray, marker);
        const QList<QByteArray> parts = requestLine.split(' ');
        Reply reply;
        QVERIFY(exchange(request(parts.at(0), parts.at(1), host), &reply));
        QCOMPARE(reply.status, status);
        QVERIFY(reply.body.contains(marker));
        QCOMPARE(reply.values("Content-Length"), QList<QByteArray>{QByteArray::number(reply.body.size())});
        QCOMPARE(reply.values("Connection"), QList<QByteArray>{"close"});
    }

    void malformedRequest() {
        Reply reply;
        QVERIFY(exchange(QByteArray("POST / HTTP/1.0\r\nHost: www.mgm.sim\r\nContent-Length: x\r\n\r\n"), &reply));
        QCOMPARE(reply.status, 400);
        QVERIFY(m_server->requests().isEmpty());
    }

    void mgmLogin_data() {
        QTest::addColumn<QByteArray>("email");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("credit"); // -1: rejected

        QTest::newRow("demo") << QByteArray("demo@tarvelo.sim") << QByteArray("demo") << 12;
        QTest::newRow("no credit") << QByteArray("vacio@tarvelo.sim") << QByteArray("demo") << 0;
        QTest::newRow("wrong password") << QByteArray("demo@tarvelo.sim") << QByteArray("demo2") << -1;
        QTest::newRow("password case") << QByteArray("demo@tarvelo.sim") << QByteArray("DEMO") << -1;
        QTest::newRow("unknown account") << QByteArray("nadie@tarvelo.sim") << QByteArray("demo") << -1;
        QTest::newRow("empty") << QByteArray() << QByteArray() << -1;
    }
    void mgmLogin() {
        QFETCH(QByteArray, email);
        QFETCH(QByteArray, password);
        QFETCH(int, credit);
        Reply reply;
        QVERIFY(login(email, password, &reply));
        QCOMPARE(reply.status, 200);
        if (credit < 0) {
            QVERIFY(!reply.raw.contains("Bienvenido"));
            QVERIFY(reply.body.contains(W("Usuario o contraseña incorrectos")));
            QVERIFY(!reply.raw.contains("PHPSESSID"));
            return;
        }
        QVERIFY(reply.body.contains("Bienvenido"));
        QCOMPARE(reply.credit(), credit);
        QCOMPARE(reply.hidden("Correo"), email);
        QVERIFY(!reply.hidden("CodCli").isEmpty());
        const QList<QByteArray> setCookies = reply.values("Set-Cookie");
        QCOMPARE(setCookies.size(), 2);
        QVERIFY(setCookies.at(0).startsWith("PHPSESSID="));
        QVERIFY(setCookies.at(0).endsWith("; path=/"));

        // The page is longer than the program reads of it, with everything it needs in front.
        QVERIFY(reply.raw.size() > 9700);
        for (const QByteArray& marker : {QByteArray("Bienvenido"), QByteArray("Dispone de \""),
                                         QByteArray("name=\"CodCli\""), QByteArray("name=\"Correo\"")}) {
            const qsizetype at = reply.raw.indexOf(marker);
            QVERIFY2(at >= 0 && at < 8000, marker.constData());
        }
    }

    void mgmSessionsDiffer() {
        Reply a;
        Reply b;
        QVERIFY(login("demo@tarvelo.sim", "demo", &a));
        QVERIFY(login("demo@tarvelo.sim", "demo", &b));
        QVERIFY(a.cookies() != b.cookies());
    }

    void mgmSend() {
        QSignalSpy spy(m_server, &SimServer::delivered);
        Reply first;
        QVERIFY(login("demo@tarvelo.sim", "demo", &first));
        QCOMPARE(first.credit(), 12);

        Reply sent;
        QVERIFY(send(first, "612345678", "%BFQu%E9+tal%3F", &sent));
        QCOMPARE(sent.status, 200);
        QVERIFY(sent.body.contains("Su Mensaje ha sido Enviado"));

        QCOMPARE(spy.count(), 1);
        const QList<Delivery> deliveries = m_server->deliveries();
        QCOMPARE(deliveries.size(), 1);
        QCOMPARE(deliveries.at(0).service, QStringLiteral("MGM"));
        QCOMPARE(deliveries.at(0).account, QByteArray("demo@tarvelo.sim"));
        QCOMPARE(deliveries.at(0).number, QByteArray("612345678"));
        QCOMPARE(deliveries.at(0).message, QByteArray("\xBFQu\xE9 tal?"));
        QCOMPARE(spy.at(0).at(0).value<Delivery>().message, QByteArray("\xBFQu\xE9 tal?"));

        // The old session stays valid for a second message.
        Reply again;
        QVERIFY(send(first, "698765432", "Hola", &again));
        QVERIFY(again.body.contains("Su Mensaje ha sido Enviado"));

        Reply second;
        QVERIFY(login("demo@tarvelo.sim", "demo", &second));
        QCOMPARE(second.credit(), 10);
    }

    void mgmSendRejected_data() {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<bool>("withCookie");
        QTest::addColumn<QByteArray>("codCli"); // empty: as the login page gave it
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("error");

        const QByteArray demo = "demo@tarvelo.sim";
        const QByteArray expired = W("Su sesión ha caducado");
        const QByteArray badNumber = W("Número incorrecto");
        QTest::newRow("no cookie") << demo << false << QByteArray() << QByteArray("612345678") << QByteArray("Hola")
                                   << expired;
        QTest::newRow("other client code")
            << demo << true << QByteArray("999999") << QByteArray("612345678") << QByteArray("Hola") << expired;
        QTest::newRow("landline") << demo << true << QByteArray() << QByteArray("912345678") << QByteArray("Hola")
                                  << badNumber;
        QTest::newRow("eight digits") << demo << true << QByteArray() << QByteArray("61234567") << QByteArray("Hola")
                                      << badNumber;
        QTest::newRow("ten digits") << demo << true << QByteArray() << QByteArray("6123456789") << QByteArray("Hola")
                                    << badNumber;
        QTest::newRow("with prefix") << demo << true << QByteArray() << QByteArray("34612345678") << QByteArray("Hola")
                                     << badNumber;
        QTest::newRow("letter") << demo << true << QByteArray() << QByteArray("61234567a") << QByteArray("Hola")
                                << badNumber;
        QTest::newRow("no credit") << QByteArray("vacio@tarvelo.sim") << true << QByteArray() << QByteArray("612345678")
                                   << QByteArray("Hola") << QByteArray("No dispone de SMS suficientes");
    }
    void mgmSendRejected() {
        QFETCH(QByteArray, account);
        QFETCH(bool, withCookie);
        QFETCH(QByteArray, codCli);
        QFETCH(QByteArray, number);
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, error);
        Reply first;
        QVERIFY(login(account, "demo", &first));
        const int before = first.credit();

        Reply sent;
        QVERIFY(send(first, number, message, &sent, withCookie, codCli));
        QCOMPARE(sent.status, 200);
        QVERIFY(!sent.body.contains("Su Mensaje ha sido Enviado"));
        QVERIFY2(sent.body.contains(error), sent.body.constData());
        QVERIFY(m_server->deliveries().isEmpty());

        Reply second;
        QVERIFY(login(account, "demo", &second));
        QCOMPARE(second.credit(), before);
    }

    void creditRunsOut() {
        Reply first;
        QVERIFY(login("demo@tarvelo.sim", "demo", &first));
        for (int i = 0; i < 12; ++i) {
            Reply sent;
            QVERIFY(send(first, "612345678", "x", &sent));
            QVERIFY(sent.body.contains("Su Mensaje ha sido Enviado"));
        }
        Reply refused;
        QVERIFY(send(first, "612345678", "x", &refused));
        QVERIFY(refused.body.contains("No dispone de SMS suficientes"));
        QCOMPARE(m_server->deliveries().size(), 12);
    }

    // A client that stops reading early (the program's read limit) must not disturb the next one.
    void clientLeavesEarly() {
        {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_server->httpPort());
            QVERIFY(socket.waitForConnected(5000));
            socket.write(request("POST", "/tarifacliente.php", "www.mgm.sim",
                                 "correo=demo@tarvelo.sim&password=demo&submit=Entrar"));
            QTRY_VERIFY(socket.bytesAvailable() > 0);
            socket.abort();
        }
        Reply reply;
        QVERIFY(login("demo@tarvelo.sim", "demo", &reply));
        QCOMPARE(reply.credit(), 12);
    }

    // Shutting down with a half-sent request open must neither crash nor leave the client hanging.
    void destroyWithOpenConnection() {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server->httpPort());
        QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
        socket.write("POST /tarifacliente.php HTTP/1.0\r\nHost: www.mgm.sim\r\n");
        QTRY_VERIFY(m_server->bytesReceived() > 0);
        delete m_server;
        m_server = nullptr;
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    }

    void formDecoding_data() {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QByteArray>("decoded");

        QTest::newRow("plus") << QByteArray("a+b") << QByteArray("a b");
        QTest::newRow("escapes") << QByteArray("%BFQu%E9+tal%3F") << QByteArray("\xBFQu\xE9 tal?");
        QTest::newRow("lower-case hex") << QByteArray("%e9%2b") << QByteArray("\xE9+");
        QTest::newRow("CR LF") << QByteArray("a%0D%0Ab") << QByteArray("a\r\nb");
        QTest::newRow("broken escape") << QByteArray("100%") << QByteArray("100%");
        QTest::newRow("not hex") << QByteArray("%zz%4") << QByteArray("%zz%4");
    }
    void formDecoding() {
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, decoded);
        QCOMPARE(SimRequest::decodeFormComponent(encoded), decoded);
    }

    void serversIni() {
        TempDataDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(m_server->writeServersIni(dir.path()));

        const EndpointDirectory defaults = SimEndpoints();
        EndpointDirectory read = SimEndpoints();
        read.loadOverrides(dir.path());
        for (const QString& name : defaults.sectionNames()) {
            const Endpoint e = read.get(name);
            QCOMPARE(e.host, defaults.get(name).host);
            QCOMPARE(e.address, QByteArray("127.0.0.1"));
            const int port = name == QLatin1String("CorreoOrange") ? m_server->smtpPort() : m_server->httpPort();
            QCOMPARE(e.port, port);
        }
        const Endpoint mail = read.get(QStringLiteral("CorreoOrange"));
        QVERIFY(!mail.domain.isEmpty());
        QVERIFY(!mail.helo.isEmpty());
        // The sites the browser window opens get an address a browser can reach.
        const QByteArray port = QByteArray::number(m_server->httpPort());
        QCOMPARE(read.get(QStringLiteral("UniversiaSMS")).url, "http://sms.universia.sim.localhost:" + port);
        QCOMPARE(read.get(QStringLiteral("Universia")).url, "http://www.universia.sim.localhost:" + port);
        QCOMPARE(read.get(QStringLiteral("Quefuede")).url, "http://www.quefuede.sim.localhost:" + port);
        QVERIFY(read.get(QStringLiteral("MGM")).url.isEmpty());

        // Every web page the file names is served.
        const QByteArray base = "http://127.0.0.1:" + QByteArray::number(m_server->httpPort());
        QList<QByteArray> urls{mail.url};
        for (const QString& key : EndpointDirectory::webKeys())
            urls << read.web(key);
        for (const QByteArray& url : urls) {
            QVERIFY2(url.startsWith(base + '/'), url.constData());
            Reply reply;
            QVERIFY(exchange(request("GET", url.mid(base.size()), url.mid(7, base.size() - 7)), &reply));
            QCOMPARE(reply.status, 200);
        }
    }

    void serversIniNeedsStart() {
        SimServer idle;
        TempDataDir dir;
        QVERIFY(!idle.writeServersIni(dir.path()));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("servidores.ini"))));
    }

    void portInUse() {
        SimServer second;
        QVERIFY(!second.start(m_server->httpPort(), 0));
        QVERIFY(!second.errorString().isEmpty());
        QCOMPARE(second.httpPort(), quint16(0));
        QCOMPARE(second.smtpPort(), quint16(0));
    }

    // The mail gateway, one command at a time: each command waits for its reply line.
    void smtpSession_data() {
        QTest::addColumn<QList<QByteArray>>("commands"); // data lines travel with their "." as one command
        QTest::addColumn<QList<QByteArray>>("replies");  // the start of each reply line
        QTest::addColumn<QByteArray>("delivered");       // the SMS text; empty: nothing delivered

        const QByteArray t = QByteArray("Hola. que tal").leftJustified(93, ' ') + '#';
        const QByteArray data =
            "To: 655123456@orangemail.sim\r\nFrom:<" + t + ">\r\nSubject: SMS\r\n\r\n..SMS enviado\r\n.";
        QTest::newRow("registered number") << QList<QByteArray>{"HELO tarvelo",
                                                                "MAIL FROM: <" + t + ">",
                                                                "RCPT TO: <655123456@orangemail.sim>",
                                                                "DATA",
                                                                data,
                                                                "QUIT"}
                                           << QList<QByteArray>{"250 correo.orange.sim",        "250 ", "250 ", "354 ",
                                                                "250 Mail queued for delivery", "221 "}
                                           << QByteArray("Hola. que tal");
        QTest::newRow("unknown number")
            << QList<QByteArray>{"HELO tarvelo", "MAIL FROM: <" + t + ">", "RCPT TO: <655000000@orangemail.sim>",
                                 "DATA", "QUIT"}
            << QList<QByteArray>{"250 ", "250 ", "550 5.1.1 <655000000@orangemail.sim>: unknown or illegal alias",
                                 "503 ", "221 "}
            << QByteArray();
        QTest::newRow("registered number at another domain")
            << QList<QByteArray>{"MAIL FROM:<x>", "RCPT TO:<655123456@otro.es>"}
            << QList<QByteArray>{"250 ", "550 5.1.1 <655123456@otro.es>: unknown or illegal alias"} << QByteArray();
        QTest::newRow("order and syntax")
            << QList<QByteArray>{"RCPT TO:<655123456@orangemail.sim>",
                                 "MAIL <x>",
                                 "MAIL FROM:<x>",
                                 "MAIL FROM:<y>",
                                 "VRFY x",
                                 "noop",
                                 "RSET",
                                 "DATA"}
            << QList<QByteArray>{"503 ", "501 ", "250 ", "503 ", "500 ", "250 ", "250 ", "503 "} << QByteArray();
        QTest::newRow("line too long") << QList<QByteArray>{QByteArray(5000, 'x')}
                                       << QList<QByteArray>{"500 5.5.2 Line too long"} << QByteArray();
    }

    void smtpSession() {
        QFETCH(QList<QByteArray>, commands);
        QFETCH(QList<QByteArray>, replies);
        QFETCH(QByteArray, delivered);
        QTcpSocket socket;
        QByteArray in;
        connect(&socket, &QTcpSocket::readyRead, this, [&] { in += socket.readAll(); });
        const auto nextLine = [&] {
            if (!QTest::qWaitFor([&] { return in.contains("\r\n"); }, 5000))
                return QByteArray("(nothing)");
            const QByteArray line = in.left(in.indexOf("\r\n"));
            in.remove(0, line.size() + 2);
            return line;
        };
        socket.connectToHost(QHostAddress::LocalHost, m_server->smtpPort());
        QVERIFY(nextLine().startsWith("220 correo.orange.sim "));
        for (int i = 0; i < commands.size(); ++i) {
            socket.write(commands.at(i) + "\r\n");
            const QByteArray reply = nextLine();
            QVERIFY2(reply.startsWith(replies.at(i)), reply.constData());
        }
        if (commands.last() == "QUIT" || commands.last().size() > 4096)
            QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(m_server->deliveries().size(), delivered.isEmpty() ? 0 : 1);
        if (!delivered.isEmpty()) {
            const Delivery d = m_server->deliveries().first();
            QCOMPARE(d.service, QStringLiteral("Correo Orange"));
            QCOMPARE(d.number, QByteArray("655123456"));
            QCOMPARE(d.message, delivered);
        }
    }

    void demoNumbersAreListed() {
        const QStringList lines = m_server->demoAccounts();
        QVERIFY(lines.contains(QStringLiteral("Correo Orange: 655123456 (registrado, sin cuenta)")));
    }
};

QTEST_GUILESS_MAIN(TstSimServer)
#include "tst_simserver.moc"
