// A send to several: one full send per recipient through the simulator, the checks before anything goes, a stop in
// the middle, a retry.
#include "simrig.h"

#include "base/cp1252.h"
#include "engine/batchsend.h"
#include "marbellasite.h"

#include <QtTest>

namespace {

const QByteArray kMgmUser = "demo@tarvelo.sim";

// The MGM site, except that one number is refused as a network would refuse it.
class RefusingSite : public SimSite {
public:
    RefusingSite(SimSite& inner, QByteArray number) : m_inner(inner), m_number(std::move(number)) {}
    SimResponse handle(const SimRequest& request) override {
        if (!m_number.isEmpty() && request.formValue("nro_movil") == m_number)
            return SimResponse::html(W("<p class=\"error\">El número no admite mensajes.</p>"));
        return m_inner.handle(request);
    }
    SimSite& m_inner;
    QByteArray m_number;
};

struct Rig : SimRig {
    explicit Rig(const QByteArray& service = "MGM", const QByteArray& user = kMgmUser)
        : SimRig(service, user, "demo"), batch(engine) {
        engine.options().PausaEnvios = 0;
        engine.options().SaveLog = true;
    }
    BatchSend batch;

    SendRequest request(const QByteArray& message = "Hola a todos") const {
        SendRequest r;
        r.message = message;
        return r;
    }
    // Plans and runs a send to the recipients; false when it was refused or did not end in time.
    bool run(const QByteArray& recipients) {
        const BatchPlan plan = batch.plan(request(), recipients);
        if (!plan.refusal.isEmpty())
            return false;
        QSignalSpy finished(&batch, &BatchSend::finished);
        return batch.start(request(), plan, recipients) && (!finished.isEmpty() || finished.wait(30000));
    }
    bool waitEnd() {
        QSignalSpy finished(&batch, &BatchSend::finished);
        return !batch.running() || finished.wait(30000);
    }
    QList<QByteArray> delivered() const {
        QList<QByteArray> numbers;
        for (const Delivery& d : sim.deliveries())
            numbers << d.number;
        return numbers;
    }
    QList<BatchItem::State> states() const {
        QList<BatchItem::State> out;
        for (const BatchItem& item : batch.items())
            out << item.state;
        return out;
    }
    RefusingSite* refuse(const QByteArray& number) {
        const QByteArray host = engine.endpoints().get(QStringLiteral("MGM")).host;
        auto site = std::make_unique<RefusingSite>(*sim.site(host), number);
        return static_cast<RefusingSite*>(sim.addSite({host}, std::move(site)));
    }
};

using S = BatchItem::State;

} // namespace

class TestBatchSend : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsToEachInTurn() {
        Rig rig;
        QVERIFY(rig.started);
        rig.engine.profile().contacts = {{"Ana", "633333333"}};
        QSignalSpy pauses(&rig.batch, &BatchSend::pausing);
        QVERIFY(rig.run("611111111; 622222222,ana"));
        QCOMPARE(rig.delivered(), (QList<QByteArray>{"611111111", "622222222", "633333333"}));
        QCOMPARE(rig.states(), (QList<S>{S::Sent, S::Sent, S::Sent}));
        QCOMPARE(rig.batch.items().at(2).label, QByteArray("633333333 (Ana)"));
        // The text the single send's box would have shown.
        QCOMPARE(rig.batch.items().at(0).text,
                 W("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 11 SMS en MGM"));
        QCOMPARE(pauses.size(), 2); // between the sends, not after the last
        // Counted and logged per message, told by the list instead of boxes.
        QCOMPARE(rig.engine.view().sent, 3);
        QCOMPARE(rig.engine.profile().sendLog.rows().size(), 3);
        QCOMPARE(rig.engine.profile().sendLog.rows().at(1).Destinatario, QByteArray("622222222"));
        QVERIFY(rig.fe.boxes.isEmpty());
        QCOMPARE(rig.engine.profile().recipientHistory, QList<QByteArray>{"611111111; 622222222,ana"});
        QCOMPARE(rig.batch.progress(), 100);
        QVERIFY(rig.engine.idle());
    }

    void oneFailsThenRetry() {
        Rig rig;
        RefusingSite* site = rig.refuse("622222222");
        QVERIFY(rig.run("611111111;622222222;633333333"));
        QCOMPARE(rig.states(), (QList<S>{S::Sent, S::NotSent, S::Sent}));
        QVERIFY(rig.batch.items().at(1).text.startsWith(W("¡¡Mensaje NO enviado al servidor SMS!!")));
        QCOMPARE(rig.engine.view().sent, 2);
        QCOMPARE(rig.engine.view().notSent, 1);
        QCOMPARE(rig.delivered(), (QList<QByteArray>{"611111111", "633333333"}));

        // Only the one that failed goes again.
        site->m_number.clear();
        QVERIFY(rig.batch.retry());
        QVERIFY(rig.waitEnd());
        QCOMPARE(rig.states(), (QList<S>{S::Sent, S::Sent, S::Sent}));
        QCOMPARE(rig.delivered(), (QList<QByteArray>{"611111111", "633333333", "622222222"}));
        QVERIFY(!rig.batch.retry()); // nothing left
    }

    void stopLeavesTheRestPending() {
        Rig rig;
        // Parar while the second send runs.
        connect(&rig.batch, &BatchSend::itemChanged, &rig.batch, [&rig](int index) {
            if (index == 1 && rig.batch.items().at(1).state == S::Sending)
                QTimer::singleShot(0, &rig.batch, [&rig] { rig.batch.stop(); });
        });
        QVERIFY(rig.run("611111111;622222222;633333333"));
        QCOMPARE(rig.states(), (QList<S>{S::Sent, S::Pending, S::Pending}));
        QCOMPARE(rig.delivered(), QList<QByteArray>{"611111111"});
        QVERIFY(rig.engine.idle());
        QVERIFY(!rig.batch.running());

        disconnect(&rig.batch, &BatchSend::itemChanged, nullptr, nullptr);
        QVERIFY(rig.batch.retry());
        QVERIFY(rig.waitEnd());
        QCOMPARE(rig.delivered(), (QList<QByteArray>{"611111111", "622222222", "633333333"}));
    }

    void stopDuringThePause() {
        Rig rig;
        rig.engine.options().PausaEnvios = 60;
        connect(&rig.batch, &BatchSend::pausing, &rig.batch, [&rig] { rig.batch.stop(); });
        QVERIFY(rig.run("611111111;622222222"));
        QCOMPARE(rig.states(), (QList<S>{S::Sent, S::Pending}));
        QVERIFY(!rig.batch.running());
    }

    // Cancelling a picture code skips that recipient; the others go on.
    void cancelledCodeSkipsOne() {
        Rig rig("Marbella", "demo");
        auto* site =
            static_cast<MarbellaSite*>(rig.sim.site(rig.engine.endpoints().get(QStringLiteral("Marbella")).host));
        QVERIFY(site);
        int asked = 0;
        rig.fe.askCode = [&](const QImage&, bool, QByteArray& code) {
            code = site->lastCode();
            return ++asked == 2 ? Frontend::CodeAnswer::Cancelled : Frontend::CodeAnswer::Entered;
        };
        QVERIFY(rig.run("611111111;622222222;633333333"));
        QCOMPARE(asked, 3);
        QCOMPARE(rig.states(), (QList<S>{S::Sent, S::NotSent, S::Sent}));
        QCOMPARE(rig.delivered().size(), 2);
    }

    // A refusal of the whole send (no account) comes before anything goes: nothing is sent, all stay pending.
    void refusedBeforeTheFirst() {
        Rig rig;
        const int row = rig.engine.accounts().rowOf(QStringLiteral("MGM"));
        rig.engine.accounts().password(row, 1).clear();
        QVERIFY(rig.run("611111111;622222222"));
        QVERIFY(rig.batch.refused());
        QCOMPARE(rig.states(), (QList<S>{S::Pending, S::Pending}));
        QCOMPARE(rig.fe.boxes.size(), 1);
        QVERIFY(rig.delivered().isEmpty());
    }

    void plans_data() {
        QTest::addColumn<QByteArray>("service");
        QTest::addColumn<QByteArray>("recipients");
        QTest::addColumn<QByteArray>("labels");  // the items, "|"-joined
        QTest::addColumn<QByteArray>("refusal"); // a part the box holds; empty: none
        QTest::newRow("the same number written three ways goes once")
            << QByteArray("MGM") << QByteArray("611111111;+34611111111, 0034611111111;622222222")
            << QByteArray("611111111 (Ana)|622222222") << QByteArray();
        QTest::newRow("a group and its members")
            << QByteArray("MGM") << QByteArray("Trabajo") << QByteArray("611111111 (Ana)|644444444") << QByteArray();
        QTest::newRow("each fault is listed")
            << QByteArray("MGM") << QByteArray("611111111;12345;Pepe;911111111") << QByteArray()
            << W("No se puede enviar a estos destinatarios:\r\n\r\n12345: El número de teléfono no es válido\r\n"
                 "Pepe: No es un número, un contacto ni un grupo\r\n"
                 "911111111: El número de teléfono no es válido\r\n\r\n");
        QTest::newRow("a browser service takes one at a time")
            << QByteArray("Universia") << QByteArray("611111111;622222222") << QByteArray()
            << W("Universia envía desde su propia página, a un destinatario cada vez.");
        QTest::newRow("nothing to send") << QByteArray("MGM") << QByteArray(" ; ,") << QByteArray()
                                         << QByteArray("No hay destinatarios");
    }
    void plans() {
        QFETCH(QByteArray, service);
        QFETCH(QByteArray, recipients);
        QFETCH(QByteArray, labels);
        QFETCH(QByteArray, refusal);
        Rig rig;
        QVERIFY(rig.engine.selectServiceNamed(service));
        rig.engine.profile().contacts = {{"Ana", "611111111"}};
        rig.engine.profile().groups = {{"Trabajo", {"ana", "644444444", "611111111"}}};
        const BatchPlan plan = rig.batch.plan(rig.request(), recipients);
        QList<QByteArray> shown;
        for (const BatchItem& item : plan.items)
            shown << item.label;
        QCOMPARE(shown.join('|'), labels);
        if (refusal.isEmpty())
            QCOMPARE(plan.refusal, QByteArray());
        else
            QVERIFY2(plan.refusal.contains(refusal), plan.refusal.constData());
        QVERIFY(!rig.batch.start(rig.request(), plan) || refusal.isEmpty());
    }

    void atMostTwoHundred() {
        Rig rig;
        QList<QByteArray> numbers;
        for (int i = 0; i < BatchSend::MaxRecipients + 1; ++i)
            numbers << QByteArray::number(600000000 + i);
        BatchPlan plan = rig.batch.plan(rig.request(), numbers);
        QVERIFY(plan.items.isEmpty());
        QCOMPARE(plan.refusal, W("No se puede enviar a más de 200 destinatarios de una vez (la lista tiene 201)."));
        numbers.removeLast();
        plan = rig.batch.plan(rig.request(), numbers);
        QCOMPARE(plan.items.size(), 200);
        QVERIFY(plan.refusal.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBatchSend)
#include "tst_batchsend.moc"
