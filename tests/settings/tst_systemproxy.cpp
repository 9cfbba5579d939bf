#include "settings/systemproxy.h"

#include <QTest>

class TestSystemProxy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("port");

        QTest::newRow("host:port") << QByteArray("proxy.example:8080") << true << QByteArray("proxy.example")
                                   << QByteArray("8080");
        QTest::newRow("url with credentials") << QByteArray("http://u:p@proxy.example:3128/") << true
                                              << QByteArray("proxy.example") << QByteArray("3128");
        QTest::newRow("url without slash")
            << QByteArray("http://10.0.0.1:80") << true << QByteArray("10.0.0.1") << QByteArray("80");
        QTest::newRow("blanks around") << QByteArray("  proxy:8080 \n") << true << QByteArray("proxy")
                                       << QByteArray("8080");
        QTest::newRow("per protocol list")
            << QByteArray("http=h:1;https=x:2") << true << QByteArray("h") << QByteArray("1");
        QTest::newRow("per protocol list, http not first")
            << QByteArray("https=x:2; HTTP=h:3") << true << QByteArray("h") << QByteArray("3");
        QTest::newRow("per protocol list without http")
            << QByteArray("https=x:2;ftp=y:3") << false << QByteArray() << QByteArray();
        QTest::newRow("ipv6") << QByteArray("http://[::1]:8888/") << true << QByteArray("::1") << QByteArray("8888");
        QTest::newRow("port not a number") << QByteArray("host:abc") << false << QByteArray() << QByteArray();
        QTest::newRow("port 70000") << QByteArray("host:70000") << false << QByteArray() << QByteArray();
        QTest::newRow("port 0") << QByteArray("host:0") << false << QByteArray() << QByteArray();
        QTest::newRow("port 65535") << QByteArray("host:65535") << true << QByteArray("host") << QByteArray("65535");
        QTest::newRow("port with sign") << QByteArray("host:+80") << false << QByteArray() << QByteArray();
        QTest::newRow("no port") << QByteArray("http://host/") << false << QByteArray() << QByteArray();
        QTest::newRow("no host") << QByteArray(":8080") << false << QByteArray() << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << QByteArray() << QByteArray();
    }

    void parse() {
        QFETCH(QByteArray, value);
        QFETCH(bool, enabled);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, port);
        const SystemProxy p = ParseProxyValue(value);
        QCOMPARE(p.enabled, enabled);
        QCOMPARE(p.host, host);
        QCOMPARE(p.port, port);
    }

    void environment_data() {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QByteArray>("host");

        QTest::newRow("lower case first") << "http://a:1/"
                                          << "b:2" << true << QByteArray("a");
        QTest::newRow("upper case when lower unset") << QString() << "b:2" << true << QByteArray("b");
        QTest::newRow("upper case when lower empty") << ""
                                                     << "b:2" << true << QByteArray("b");
        QTest::newRow("lower case invalid is not replaced") << "a:abc"
                                                            << "b:2" << false << QByteArray();
        QTest::newRow("neither") << QString() << QString() << false << QByteArray();
    }

    void environment() {
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(bool, enabled);
        QFETCH(QByteArray, host);
        QProcessEnvironment env;
        if (!lower.isNull())
            env.insert(QStringLiteral("http_proxy"), lower);
        if (!upper.isNull())
            env.insert(QStringLiteral("HTTP_PROXY"), upper);
        const SystemProxy p = ReadSystemProxy(env);
        QCOMPARE(p.enabled, enabled);
        QCOMPARE(p.host, host);
    }
};

QTEST_GUILESS_MAIN(TestSystemProxy)
#include "tst_systemproxy.moc"
