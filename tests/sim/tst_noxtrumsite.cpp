// Noxtrum's simulated portal, driven by the program's own gateway.
#include "noxtrumsite.h"
#include "siterig.h"

#include <QtTest>

namespace {

const QByteArray kSent = W("¡¡Mensaje enviado con éxito al servidor SMS!!");
const QByteArray kNotSent = W("¡¡Mensaje NO enviado al servidor SMS!!");

} // namespace

class TestNoxtrumSite : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsAndCountsDown() {
        SiteRig rig("Noxtrum");
        QVERIFY(rig.ready);
        rig.setAccount("34600000001", "demo");
        QVERIFY(rig.send(W("Canción de años")));
        QCOMPARE(rig.lastBox(), kSent + "Te quedan 19 SMS en Noxtrum");
        QCOMPARE(rig.sim.deliveries().size(), 1);
        QCOMPARE(rig.sim.deliveries().first().service, QStringLiteral("Noxtrum"));
        QCOMPARE(rig.sim.deliveries().first().account, QByteArray("34600000001"));
        QCOMPARE(rig.sim.deliveries().first().number, QByteArray("34612345678"));
        QCOMPARE(rig.sim.deliveries().first().message, W("Cancion de años"));
        QVERIFY(rig.points());
        QCOMPARE(rig.lastBox(), QByteArray("Te quedan 19 SMS en Noxtrum"));
    }

    void outcomes_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("delivered");
        QTest::newRow("wrong password") << QByteArray("34600000001") << QByteArray("otra") << QByteArray("hola")
                                        << W("Nombre de usuario y/o contraseña no válidos") << 0;
        QTest::newRow("text refused") << QByteArray("34600000001") << QByteArray("demo") << W("AÑO {nuevo}")
                                      << kNotSent + W(" Esto puede ocurrir porque haya escrito algún caracter "
                                                      "\"raro\" como Ñ,{,&,~,etc\"")
                                      << 0;
        QTest::newRow("balance not shown") << QByteArray("34600000004") << QByteArray("demo") << QByteArray("hola")
                                           << kSent + W("Error al comprobar SMS restantes. Visita la web de Noxtrum "
                                                        "para saber cuántos te quedan")
                                           << 1;
    }

    void outcomes() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, box);
        QFETCH(int, delivered);
        SiteRig rig("Noxtrum");
        QVERIFY(rig.ready);
        rig.setAccount(user, password);
        QVERIFY(rig.send(message));
        QCOMPARE(rig.lastBox(), box);
        QCOMPARE(rig.sim.deliveries().size(), delivered);
    }

    // Five searches earn the SMS that the next login finds.
    void searchesEarn() {
        SiteRig rig("Noxtrum");
        QVERIFY(rig.ready);
        NoxtrumSite* site = rig.site<NoxtrumSite>("Noxtrum");
        rig.setAccount("34600000002", "demo");
        QVERIFY(rig.points());
        QCOMPARE(rig.lastBox(), QByteArray("Te quedan 0 SMS en Noxtrum"));
        QCOMPARE(site->searches("34600000002"), 0);
        QVERIFY(rig.send("hola"));
        QCOMPARE(rig.lastBox(), kSent + "Te quedan 0 SMS en Noxtrum");
        QCOMPARE(rig.sim.deliveries().size(), 1);
        QCOMPARE(site->balance("34600000002"), 0);
    }

    // Searches that earn nothing: six in the first send, two in the next, as the count carries over.
    void searchesThatEarnNothing() {
        SiteRig rig("Noxtrum");
        QVERIFY(rig.ready);
        NoxtrumSite* site = rig.site<NoxtrumSite>("Noxtrum");
        rig.setAccount("34600000003", "demo");
        QVERIFY(rig.send("hola"));
        QCOMPARE(rig.lastBox(), kNotSent + "Te quedan 0 SMS en Noxtrum");
        QCOMPARE(site->searches("34600000003"), 6);
        QVERIFY(rig.send("hola"));
        QCOMPARE(site->searches("34600000003"), 8);
        QVERIFY(rig.sim.deliveries().isEmpty());
        QCOMPARE(rig.engine.view().notSent, 2);
    }
};

QTEST_GUILESS_MAIN(TestNoxtrumSite)
#include "tst_noxtrumsite.moc"
