#include "base/requestbuilder.h"

#include <QtTest>

class TestRequestBuilder : public QObject {
    Q_OBJECT

    static SmsObject getRecord() {
        SmsObject r;
        r.Method = "GET ";
        r.Version = " HTTP/1.0";
        r.Path = "/index.php?a=1";
        r.HostHeader = "www.example.sim";
        r.ConnectHost = "10.1.2.3";
        r.Port = 80;
        return r;
    }

private Q_SLOTS:
    void wireFormat_data() {
        QTest::addColumn<QByteArray>("cookie");
        QTest::addColumn<QByteArray>("referer");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("multipart");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray head = "GET /index.php?a=1 HTTP/1.0\r\nAccept: */*\r\nAccept-Language: es\r\n";
        QTest::newRow("plain get") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << false
                                   << head + "User-Agent: Mozilla/5.0\r\nHost: www.example.sim\r\n"
                                             "Connection: Close\r\nCache-control: no-cache\r\n\r\n";
        QTest::newRow("every optional line")
            << QByteArray("A=1; B=2") << QByteArray("http://www.example.sim/") << QByteArray("X-Requested: 1")
            << QByteArray("a=b&c=d") << false
            << head + "X-Requested: 1\r\nUser-Agent: Mozilla/5.0\r\nHost: www.example.sim\r\nConnection: Close\r\n"
                      "Referer: http://www.example.sim/\r\nCookie: A=1; B=2\r\nCache-control: no-cache\r\n"
                      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n\r\na=b&c=d";
        QTest::newRow("multipart body")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray("xyz") << true
            << head + "User-Agent: Mozilla/5.0\r\nHost: www.example.sim\r\nConnection: Close\r\n"
                      "Cache-control: no-cache\r\nContent-Type: multipart/form-data; "
                      "boundary=---------------------------265001916915724\r\nContent-Length: 3\r\n\r\nxyz";
        QTest::newRow("multipart without body sends no content type")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray() << true
            << head + "User-Agent: Mozilla/5.0\r\nHost: www.example.sim\r\nConnection: Close\r\n"
                      "Cache-control: no-cache\r\n\r\n";
        QTest::newRow("content length counts bytes of 8-bit text")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray("\xF1\xE9") << false
            << head + "User-Agent: Mozilla/5.0\r\nHost: www.example.sim\r\nConnection: Close\r\n"
                      "Cache-control: no-cache\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                      "Content-Length: 2\r\n\r\n\xF1\xE9";
    }

    void wireFormat() {
        QFETCH(QByteArray, cookie);
        QFETCH(QByteArray, referer);
        QFETCH(QByteArray, extra);
        QFETCH(QByteArray, body);
        QFETCH(bool, multipart);
        QFETCH(QByteArray, expected);
        SmsObject r = getRecord();
        r.Cookie = cookie;
        r.Referer = referer;
        r.ExtraHeader = extra;
        r.Body = body;
        r.Multipart = multipart;
        TcpTarget t;
        QCOMPARE(BuildRequest(r, {}, t), BuildStatus::Ok);
        QCOMPARE(r.BuiltText, expected);
        QCOMPARE(t.host, QByteArray("10.1.2.3"));
        QCOMPARE(t.port, 80);
        QVERIFY(!r.Multipart);
        QVERIFY(r.BuiltText.contains("\r\nConnection: Close\r\n"));
    }

    void proxyMode_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("login");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("requestLine");
        QTest::addColumn<QByteArray>("authLine");

        QTest::newRow("login and password") << QByteArray("/envio.php") << QByteArray("pepe") << QByteArray("secreto")
                                            << QByteArray("GET http://www.example.sim/envio.php HTTP/1.0")
                                            << "Proxy-Authorization: Basic " + QByteArray("pepe:secreto").toBase64();
        QTest::newRow("login without password")
            << QByteArray("/") << QByteArray("pepe") << QByteArray()
            << QByteArray("GET http://www.example.sim/ HTTP/1.0") << QByteArray("Proxy-Authorization: Basic cGVwZTo=");
        QTest::newRow("no credentials, path without slash loses its first character")
            << QByteArray("xindex.html") << QByteArray() << QByteArray()
            << QByteArray("GET http://www.example.sim/index.html HTTP/1.0") << QByteArray();
        // A redirect that names a full address is already a proxy target.
        QTest::newRow("full address is not prefixed again")
            << QByteArray("http://www.example.sim/Result.aspx?id=7") << QByteArray() << QByteArray()
            << QByteArray("GET http://www.example.sim/Result.aspx?id=7 HTTP/1.0") << QByteArray();
        QTest::newRow("full address in capitals")
            << QByteArray("HTTP://otro.example.sim/x") << QByteArray() << QByteArray()
            << QByteArray("GET HTTP://otro.example.sim/x HTTP/1.0") << QByteArray();
    }

    void proxyMode() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, login);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, requestLine);
        QFETCH(QByteArray, authLine);
        SmsObject r = getRecord();
        r.Path = path;
        ProxySettings p{true, "proxy.local", "3128", login, password};
        TcpTarget t;
        QCOMPARE(BuildRequest(r, p, t), BuildStatus::Ok);
        QCOMPARE(t.host, QByteArray("proxy.local"));
        QCOMPARE(t.port, 3128);
        QVERIFY(r.BuiltText.startsWith(requestLine + "\r\n"));
        QCOMPARE(r.Path, requestLine.mid(4, requestLine.size() - 13));
        const QList<QByteArray> lines = r.BuiltText.split('\n');
        const bool hasAuth = r.BuiltText.contains("Proxy-Authorization");
        QCOMPARE(hasAuth, !authLine.isEmpty());
        if (hasAuth) {
            // Right after the Host line.
            QCOMPARE(lines.at(5), authLine + "\r");
            QCOMPARE(lines.at(4), QByteArray("Host: www.example.sim\r"));
        }
    }

    void proxyNotConfigured_data() {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("port");
        QTest::newRow("no host") << QByteArray() << QByteArray("3128");
        QTest::newRow("no port") << QByteArray("proxy") << QByteArray();
        QTest::newRow("port not a number") << QByteArray("proxy") << QByteArray("80a");
        QTest::newRow("port zero") << QByteArray("proxy") << QByteArray("0");
        QTest::newRow("port too big") << QByteArray("proxy") << QByteArray("65536");
    }

    void proxyNotConfigured() {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, port);
        SmsObject r = getRecord();
        r.BuiltText = "previous";
        TcpTarget t{"unchanged", 7};
        QCOMPARE(BuildRequest(r, ProxySettings{true, host, port, {}, {}}, t), BuildStatus::ProxyNotConfigured);
        QCOMPARE(r.BuiltText, QByteArray("previous"));
        QCOMPARE(r.Path, QByteArray("/index.php?a=1"));
        QCOMPARE(t.host, QByteArray("unchanged"));
    }

    void randomWord() {
        for (int i = 0; i < 2000; ++i) {
            const QByteArray w = RandomWord();
            QVERIFY2(w.size() >= 3 && w.size() <= 6, w.constData());
            for (int p = 0; p < w.size(); ++p) {
                QVERIFY(w[p] >= 'a' && w[p] <= 'y');
                if (p % 2 == 1)
                    QVERIFY(QByteArray("aeiou").contains(w[p]));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestRequestBuilder)
#include "tst_requestbuilder.moc"
