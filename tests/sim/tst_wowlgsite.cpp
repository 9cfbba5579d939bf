// LG Mobile's simulated site, driven by the program's own gateway.
#include "siterig.h"
#include "wowlgsite.h"

#include <QtTest>

namespace {

const QByteArray kSent = W("¡¡Mensaje enviado con éxito al servidor SMS!!");
const QByteArray kNotSent = W("¡¡Mensaje NO enviado al servidor SMS!!");

QByteArray balance(int gold, int silver) {
    return "Te quedan " + QByteArray::number(gold) + " puntos de oro y " + QByteArray::number(silver) +
           " puntos de plata en LG Mobile";
}

} // namespace

class TestWowlgSite : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsAndCountsThePoints() {
        SiteRig rig("WOWLG");
        QVERIFY(rig.ready);
        rig.setAccount("demo", "demo");
        QVERIFY(rig.send(W("¿Qué tal? Año ñ")));
        QCOMPARE(rig.lastBox(), kSent + balance(5, 11));
        QCOMPARE(rig.sim.deliveries().size(), 1);
        QCOMPARE(rig.sim.deliveries().first().service, QStringLiteral("WOWLG"));
        QCOMPARE(rig.sim.deliveries().first().account, QByteArray("demo"));
        QCOMPARE(rig.sim.deliveries().first().number, QByteArray("612345678"));
        QCOMPARE(rig.sim.deliveries().first().message, W("¿Qué tal? Año ñ"));

        QVERIFY(rig.points());
        QCOMPARE(rig.lastBox(), balance(5, 11));
        QCOMPARE(rig.engine.view().sent, 1);
    }

    void outcomes_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("maintenance"); // the whole site
        QTest::addColumn<QByteArray>("box");
        QTest::newRow("wrong password") << QByteArray("demo") << QByteArray("otra") << false
                                        << W("Nombre de usuario y/o contraseña no válidos");
        QTest::newRow("no points") << QByteArray("sinpuntos") << QByteArray("demo") << false
                                   << kNotSent + balance(0, 0);
        const QByteArray notice = W("Se están produciendo cambios en la web de LG Mobile y el servicio de SMS está "
                                    "desactivado temporalmente.");
        QTest::newRow("account under maintenance")
            << QByteArray("obras") << QByteArray("demo") << false << kNotSent + notice + balance(5, 12);
        QTest::newRow("site under maintenance")
            << QByteArray("demo") << QByteArray("demo") << true << kNotSent + notice + balance(5, 12);
    }

    void outcomes() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(bool, maintenance);
        QFETCH(QByteArray, box);
        SiteRig rig("WOWLG");
        QVERIFY(rig.ready);
        rig.site<WowlgSite>("WOWLG")->setMaintenance(maintenance);
        rig.setAccount(user, password);
        QVERIFY(rig.send("hola"));
        QCOMPARE(rig.lastBox(), box);
        QCOMPARE(rig.engine.view().notSent, 1);
        QVERIFY(rig.sim.deliveries().isEmpty());
    }

    // Silver pays; a gold point buys ten more; ten SMS a month at most.
    void goldBuysSilverAndTheMonthHasTen() {
        SiteRig rig("WOWLG");
        QVERIFY(rig.ready);
        rig.site<WowlgSite>("WOWLG")->addAccount({"oro", "clave", 2, 1, false, 0, {}});
        rig.setAccount("oro", "clave");
        QVERIFY(rig.send("uno"));
        QCOMPARE(rig.lastBox(), kSent + balance(2, 0));
        QVERIFY(rig.send("dos"));
        QCOMPARE(rig.lastBox(), kSent + balance(1, 9));
        for (int i = 3; i <= 10; ++i)
            QVERIFY(rig.send("otro"));
        QCOMPARE(rig.engine.view().sent, 10);
        QVERIFY(rig.send("once"));
        QCOMPARE(rig.lastBox(), kNotSent + balance(1, 1));
        QCOMPARE(rig.sim.deliveries().size(), 10);
    }
};

QTEST_GUILESS_MAIN(TestWowlgSite)
#include "tst_wowlgsite.moc"
