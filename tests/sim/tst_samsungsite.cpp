// The Samsung gateway against the simulated Samsung hosts, over real sockets: the simulator lives in this process.
#include "samsungsite.h"
#include "scriptedfrontend.h"
#include "simserver.h"
#include "tempdatadir.h"

#include "base/cp1252.h"
#include "engine/smsengine.h"
#include "gateways/allgateways.h"
#include "settings/endpoints.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A guard against a send that hangs, not a timing requirement.
constexpr int kHangGuardMs = 20000;

const QByteArray kSentBox = W("¡¡Mensaje enviado con éxito al servidor SMS!!");
const QByteArray kNotSentBox = W("¡¡Mensaje NO enviado al servidor SMS!!");

struct SimRig {
    TempDataDir dir;
    SimServer sim;
    ScriptedFrontend fe;
    SmsEngine engine{fe, AllGateways()};
    bool ready = false;

    explicit SimRig(const QByteArray& user = "demo", const QByteArray& password = "demo") {
        ready = dir.isValid() && sim.start(0, 0) && sim.writeServersIni(dir.path());
        engine.setDataDir(dir.path());
        engine.endpoints().loadOverrides(dir.path());
        for (int i = 0; i < engine.catalogue().size(); ++i) {
            if (engine.catalogue().at(i).serviceName() == "Samsung")
                engine.selectService(i);
        }
        const int row = engine.accounts().rowOf(QStringLiteral("Samsung"));
        engine.accounts().user(row, 1) = user;
        engine.accounts().password(row, 1) = password;
        engine.accounts().setSelected(row, 1);
    }

    SamsungSite* site() const {
        return static_cast<SamsungSite*>(sim.site(SimEndpoints().get(QStringLiteral("SamsungComunidad")).host));
    }

    bool finish(const std::function<void()>& start) {
        QSignalSpy finished(&engine, &SmsEngine::sendFinished);
        start();
        return !finished.isEmpty() || !engine.view().pararEnabled || finished.wait(kHangGuardMs);
    }
    bool send(const QByteArray& message = "hola", const QByteArray& recipient = "612345678") {
        fe.message = message;
        fe.recipient = recipient;
        return finish([this] { engine.send(FieldsRequest(fe)); });
    }
    bool points() {
        return finish([this] { engine.send(FieldsRequest(fe, true)); });
    }
    QByteArray box() const { return fe.boxes.isEmpty() ? QByteArray() : fe.boxes.last().text; }
};

} // namespace

class TestSamsungSite : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendCostsTenPoints() {
        SimRig rig;
        QVERIFY(rig.ready);
        rig.engine.profile().serviceSettings.setText("Samsung", "Remite", "Ana"); // the last sender, kept
        QVERIFY(rig.send(W("Año nuevo [ñ] 5+5 & más")));
        QCOMPARE(rig.box(), kSentBox + "Te quedan 110 puntos en Samsung");
        QCOMPARE(rig.site()->points("demo"), 110);
        QCOMPARE(rig.sim.deliveries().size(), 1);
        const Delivery d = rig.sim.deliveries().first();
        QCOMPARE(d.service, QStringLiteral("Samsung"));
        QCOMPARE(d.account, QByteArray("demo"));
        QCOMPARE(d.number, QByteArray("612345678"));
        // The handset shows the eñes again; brackets and accents are gone on the way.
        QCOMPARE(d.message, W("Año nuevo (ñ) 5+5 & mas"));
        QCOMPARE(d.sender, QByteArray("Ana"));
        QVERIFY(d.when.isEmpty());

        QVERIFY(rig.send("otra vez"));
        QCOMPARE(rig.box(), kSentBox + "Te quedan 100 puntos en Samsung");
        QCOMPARE(rig.sim.deliveries().size(), 2);
    }

    // The padding does not reach the handset; blanks the person typed do.
    void messageArrivesWithoutThePadding_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("trailing blank") << QByteArray("hola ");
        QTest::newRow("160 characters") << QByteArray(160, 'x');
        QTest::newRow("one character") << QByteArray("x");
    }

    void messageArrivesWithoutThePadding() {
        QFETCH(QByteArray, message);
        SimRig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.send(message));
        QCOMPARE(rig.sim.deliveries().size(), 1);
        QCOMPARE(rig.sim.deliveries().first().message, message);
    }

    void outcomes_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("box");
        QTest::newRow("wrong password") << QByteArray("demo") << QByteArray("otra")
                                        << W("Nombre de usuario y/o contraseña no válidos");
        QTest::newRow("unknown member") << QByteArray("nadie") << QByteArray("demo")
                                        << W("Nombre de usuario y/o contraseña no válidos");
        QTest::newRow("password change demanded")
            << QByteArray("bloqueado") << QByteArray("demo")
            << W("Por motivos de seguridad, has de cambiar tu contraseña. Accede a la web del servidor pinchando en "
                 "el link y sigue las instrucciones");
        QTest::newRow("not enough points")
            << QByteArray("pocos") << QByteArray("demo") << kNotSentBox + "Te quedan 5 puntos en Samsung";
    }

    void outcomes() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, box);
        SimRig rig(user, password);
        QVERIFY(rig.ready);
        QVERIFY(rig.send());
        QCOMPARE(rig.box(), box);
        QCOMPARE(rig.engine.view().notSent, 1);
        QVERIFY(rig.sim.deliveries().isEmpty());
    }

    void pointsOnly() {
        SimRig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.points());
        QCOMPARE(rig.box(), QByteArray("Te quedan 120 puntos en Samsung"));
        QCOMPARE(rig.sim.requests().size(), 3);
        QCOMPARE(rig.site()->points("demo"), 120);
    }

    void scheduled_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("today") << 0 << true;
        QTest::newRow("in 60 days") << 60 << true;
        QTest::newRow("in 61 days: the site refuses") << 61 << false;
        QTest::newRow("yesterday: the site refuses") << -1 << false;
    }

    void scheduled() {
        QFETCH(int, days);
        QFETCH(bool, accepted);
        SimRig rig;
        QVERIFY(rig.ready);
        const QDate today = QDate::currentDate();
        rig.site()->setNow(QDateTime(today, QTime(8, 0)));
        rig.engine.setServiceOption("MenuProgramarSamsung", true);
        const QDate day = today.addDays(days);
        rig.fe.schedules = {{Frontend::ScheduleAnswer::At, day, "09", "30"}};
        QVERIFY(rig.send("programado"));
        if (!accepted) {
            QCOMPARE(rig.box(), kNotSentBox + "Te quedan 120 puntos en Samsung");
            QVERIFY(rig.sim.deliveries().isEmpty());
            return;
        }
        QCOMPARE(rig.box(), kSentBox + "Te quedan 110 puntos en Samsung");
        QCOMPARE(rig.sim.deliveries().size(), 1);
        QCOMPARE(rig.sim.deliveries().first().when,
                 day.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + QByteArray(" 09:30"));
    }
};

QTEST_GUILESS_MAIN(TestSamsungSite)
#include "tst_samsungsite.moc"
