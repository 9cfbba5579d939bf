#include "gatewayrig.h"

#include "base/cp1252.h"

#include <QtTest>

class TestUniversia : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Nothing is sent by request: the send ends at once and the browser window takes over.
    void sendOpensTheBrowser() {
        GatewayRig rig("Universia", "demo", "demo");
        rig.send();
        QCOMPARE(rig.exchanges(), 0);
        QCOMPARE(rig.fe.browsers, QList<QByteArray>{"Universia"});
        QVERIFY(!rig.running());
        QVERIFY(rig.engine.view().enviarEnabled);
        QCOMPARE(rig.engine.step(), 1);
        QCOMPARE(rig.engine.browserService(), QByteArray("Universia"));
        QCOMPARE(rig.engine.view().status, SmsEngine::idleText());
        QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
        QVERIFY(rig.fe.boxes.isEmpty());
    }

    void missingAccountOpensNothing() {
        GatewayRig rig("Universia", "demo", "");
        rig.send();
        QVERIFY(rig.fe.browsers.isEmpty());
        QCOMPARE(rig.lastBox().text, W("¡Falta el usuario y la contraseña para este servidor!"));
        QCOMPARE(rig.fe.configPages, QList<int>{2});
    }

    void loginBody_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("plain") << QByteArray("demo") << QByteArray("demo")
                               << QByteArray("nombreUser=demo&nombrePassword=demo");
        QTest::newRow("accents stay") << W("muñoz") << QByteArray("a.b@c")
                                      << W("nombreUser=muñoz&nombrePassword=a.b@c");
        QTest::newRow("cannot add fields") << QByteArray("ana&x=1") << QByteArray("p q\r\n")
                                           << QByteArray("nombreUser=ana%26x%3D1&nombrePassword=p+q%0D%0A");
    }

    void loginBody() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, body);
        // What the window posts to log in, with the account of the send that opened it.
        GatewayRig rig("Universia", user, password);
        rig.send();
        QCOMPARE(rig.fe.browsers, QList<QByteArray>{"Universia"});
        QCOMPARE(rig.engine.browserLoginBody(), body);
    }

    // The browser reaches the SMS host at its web address when one is given, else at its host.
    void smsPages() {
        GatewayRig rig("Universia");
        const BrowserScript* script = rig.engine.gateways().find("Universia")->browser();
        QVERIFY(script);
        // The SMS page, the window's last step.
        const QByteArray smsPage = script->browserOpened(3).path;
        QCOMPARE(smsPage, QByteArray("/servicios/sms/index.jsp"));
        QCOMPARE(BrowserRoot(rig.engine.endpoints(), script->browserSite()) + smsPage,
                 QByteArray("http://sms.universia.sim:8780/servicios/sms/index.jsp"));
        Endpoint e = rig.engine.endpoints().get(QStringLiteral("UniversiaSMS"));
        e.url = "http://sms.universia.sim.localhost:9000";
        rig.engine.endpoints().set(QStringLiteral("UniversiaSMS"), e);
        QCOMPARE(BrowserRoot(rig.engine.endpoints(), script->browserSite()) + smsPage,
                 QByteArray("http://sms.universia.sim.localhost:9000/servicios/sms/index.jsp"));
        QCOMPARE(rig.engine.serviceUrl(), QByteArray("http://www.universia.sim:8780/"));
    }
};

QTEST_GUILESS_MAIN(TestUniversia)
#include "tst_universia.moc"
