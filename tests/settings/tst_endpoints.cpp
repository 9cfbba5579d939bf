#include "settings/endpoints.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QtTest>

// servidores.ini over the built-in endpoints.
class TestEndpoints : public QObject {
    Q_OBJECT

    static EndpointDirectory directory() {
        EndpointDirectory d;
        d.addDefault(QStringLiteral("MGM"), "www.mgm.sim", false);
        d.addDefault(QStringLiteral("CorreoOrange"), "correo.orange.sim", true, "orangemail.sim", "tarvelo");
        return d;
    }

private Q_SLOTS:
    void builtInPointsAtTheSimulator() {
        const EndpointDirectory d = directory();
        QCOMPARE(d.get(QStringLiteral("MGM")).port, int(EndpointDirectory::kDefaultSimHttpPort));
        QCOMPARE(d.get(QStringLiteral("CorreoOrange")).port, int(EndpointDirectory::kDefaultSimSmtpPort));
        QCOMPARE(d.get(QStringLiteral("MGM")).connectHost(), QByteArray("127.0.0.1"));
        QVERIFY(d.sectionNames().contains(QStringLiteral("Soporte")));
    }

    // Without "Puerto" a section takes the standard port of what it speaks: 80 for the web, 25 for mail.
    void overrides_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QByteArray>("connect");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("problems");
        QTest::newRow("web without port")
            << QByteArray("[MGM]\r\nHost=www.mgm.es\r\n") << "MGM" << QByteArray("www.mgm.es") << 80 << 0;
        QTest::newRow("mail without port") << QByteArray("[CorreoOrange]\r\nHost=smtp.orange.es\r\n") << "CorreoOrange"
                                           << QByteArray("smtp.orange.es") << 25 << 0;
        QTest::newRow("address and port")
            << QByteArray("[MGM]\r\nHost=www.mgm.es\r\nDireccion=10.0.0.1\r\nPuerto=8080\r\n") << "MGM"
            << QByteArray("10.0.0.1") << 8080 << 0;
        QTest::newRow("bad port is reported and unusable")
            << QByteArray("[MGM]\r\nHost=www.mgm.es\r\nPuerto=ochenta\r\n") << "MGM" << QByteArray("www.mgm.es") << 0
            << 1;
    }

    void overrides() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, section);
        QFETCH(QByteArray, connect);
        QFETCH(int, port);
        QFETCH(int, problems);
        TempDataDir dir;
        QVERIFY(writeFile(dir.file(QStringLiteral("servidores.ini")), ini));
        EndpointDirectory d = directory();
        QCOMPARE(int(d.loadOverrides(dir.path()).size()), problems);
        QCOMPARE(d.get(section).connectHost(), connect);
        QCOMPARE(d.get(section).port, port);
    }
};

QTEST_GUILESS_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
