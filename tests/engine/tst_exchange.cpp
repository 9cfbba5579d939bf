#include "base/cp1252.h"
#include "engine/smsengine.h"
#include "fakeconnection.h"
#include "probegateway.h"
#include "scriptedfrontend.h"

#include <QtTest>

class TestExchange : public QObject {
    Q_OBJECT

    struct Rig : ProbeRig {
        Rig() {
            // A message the probe takes and a number of no listed operator: these tests are about the exchange.
            fe.message = "hola";
            fe.recipient = "612345678";
        }
        void start(const QByteArray& service = {}) {
            SendRequest request = FieldsRequest(fe);
            request.service = service;
            engine.send(request);
        }
    };

private Q_SLOTS:
    void readLimit_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("chunks");
        QTest::addColumn<int>("handledAfterChunks"); // -1: only when the server closes
        QTest::addColumn<int>("answerLength");

        QTest::newRow("limit 0 reads to the close") << 0 << QList<int>{700, 700} << -1 << 1400;
        QTest::newRow("limit 1000, chunks of 700 stop after the second")
            << 1000 << QList<int>{700, 700, 700} << 2 << 1400;
        QTest::newRow("exactly the limit waits for the close") << 1000 << QList<int>{1000} << -1 << 1000;
        QTest::newRow("one byte over the limit") << 1000 << QList<int>{1001} << 1 << 1001;
    }

    void readLimit() {
        QFETCH(int, limit);
        QFETCH(QList<int>, chunks);
        QFETCH(int, handledAfterChunks);
        QFETCH(int, answerLength);
        Rig rig;
        rig.probe->readLimit = limit;
        rig.start();
        FakeConnection* c = rig.net.last();
        QVERIFY(c);
        c->accept();
        QCOMPARE(c->written, rig.engine.pendingRequest());
        int delivered = 0;
        for (int size : chunks) {
            if (!c->aborted) {
                c->deliver(QByteArray(size, 'x'));
                ++delivered;
            }
            if (delivered == handledAfterChunks) {
                QCOMPARE(rig.probe->answers.size(), 1);
                QVERIFY(c->aborted); // the rest of the page is never read
            }
        }
        if (handledAfterChunks < 0) {
            QCOMPARE(rig.probe->answers.size(), 0);
            c->peerClose();
        }
        QCOMPARE(rig.probe->answers.size(), 1);
        QCOMPARE(rig.probe->answers.first().size(), answerLength);
        // A late chunk of the finished exchange changes nothing.
        c->deliver("late");
        QCOMPARE(rig.engine.answer().size(), answerLength);
    }

    void serverClosingAtOnceGivesEmptyAnswer() {
        Rig rig;
        rig.start();
        rig.net.last()->accept();
        rig.net.last()->peerClose();
        QCOMPARE(rig.probe->answers, QList<QByteArray>{QByteArray()});
        // Handled once: whatever the old connection still says is not handed over again.
        rig.net.last()->deliver("late");
        rig.net.last()->peerClose();
        QCOMPARE(rig.probe->answers, QList<QByteArray>{QByteArray()});
    }

    void nextStepRunsOnAFreshConnection() {
        Rig rig;
        rig.probe->onAnswer = [probe = rig.probe](SendContext& e) {
            if (e.step() == 1) {
                e.setStep(2);
                probe->Envia(e);
            } else {
                e.finish(ReportOf(true, true, {}));
            }
        };
        rig.start();
        rig.net.last()->accept();
        rig.net.last()->deliver("uno");
        rig.net.last()->peerClose();
        QCOMPARE(rig.net.count(), 2);
        rig.net.last()->accept();
        QVERIFY(rig.net.last()->written.startsWith("GET /paso2 HTTP/1.0\r\n"));
        rig.net.last()->deliver("dos");
        rig.net.last()->peerClose();
        QCOMPARE(rig.probe->answers, (QList<QByteArray>{"uno", "dos"}));
        QCOMPARE(rig.probe->steps, (QList<int>{1, 2}));
        QCOMPARE(rig.engine.step(), 1);
        QCOMPARE(rig.engine.view().sent, 1);
    }

    void unknownServiceStartsNothing() {
        Rig rig;
        QSignalSpy finished(&rig.engine, &SmsEngine::sendFinished);
        rig.start("Desconocido");
        QCOMPARE(rig.net.count(), 0);
        QVERIFY(rig.engine.view().pararEnabled); // open until Parar
        QCOMPARE(finished.size(), 0);
        rig.engine.stop();
        QVERIFY(rig.engine.view().enviarEnabled);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().value<SendOutcome>().kind, SendOutcome::Kind::Stopped);
    }

    void debugTraceShowsRequestAndAnswerBeforeDispatch() {
        Rig rig;
        rig.engine.setDebugTrace(true);
        int tracesAtDispatch = -1;
        rig.probe->onAnswer = [&](SendContext&) { tracesAtDispatch = int(rig.fe.debugTexts.size()); };
        rig.start();
        rig.net.last()->accept();
        rig.net.last()->deliver("HTTP/1.0 200 OK\r\n\r\nhola");
        rig.net.last()->peerClose();
        QCOMPARE(rig.fe.debugTexts.size(), 1);
        QCOMPARE(rig.fe.debugTexts.first(), rig.engine.pendingRequest() + "\r\nHTTP/1.0 200 OK\r\n\r\nhola");
        QCOMPARE(tracesAtDispatch, 1);
    }

    void debugTraceHidesPasswords() {
        Rig rig;
        rig.engine.setDebugTrace(true);
        rig.engine.options().UsarProxy = true;
        rig.engine.options().ProxyHost = "proxy.sim";
        rig.engine.options().ProxyPort = "3128";
        rig.engine.options().ProxyUser = "pepe";
        rig.engine.options().ProxyPass = "secreta";
        rig.start();
        rig.net.last()->accept();
        rig.net.last()->peerClose();
        QCOMPARE(rig.fe.debugTexts.size(), 1);
        QVERIFY(rig.fe.debugTexts.first().contains("Proxy-Authorization: Basic ****\r\n"));
        QVERIFY(!rig.fe.debugTexts.first().contains(QByteArray("pepe:secreta").toBase64()));
        QVERIFY(rig.net.last()->written.contains(QByteArray("pepe:secreta").toBase64())); // the wire keeps it
    }

    void refusedConnectionReportsTheHost() {
        Rig rig;
        rig.start();
        rig.net.last()->refuse();
        QCOMPARE(rig.engine.view().notSent, 1);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.fe.boxes.first().text,
                 Cp1252::fromUnicode(QStringLiteral("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con "
                                                    "probe.sim")));
        QCOMPARE(rig.fe.boxes.first().icon, Frontend::Icon::Error);
        QVERIFY(rig.engine.statusTimerActive());
        QVERIFY(rig.engine.view().enviarEnabled);
    }

    void exceptionInAnswerIsThatStepsFailure() {
        Rig rig;
        rig.probe->onAnswer = [](SendContext&) { throw std::runtime_error("conversion"); };
        rig.start();
        rig.net.last()->accept();
        rig.net.last()->peerClose();
        QCOMPARE(rig.engine.view().notSent, 1);
        QVERIFY(rig.engine.view().status.endsWith(" Error al conectar con probe.sim"));
    }

    void firstStepFailingBeforeConnectEndsTheSend() {
        Rig rig;
        // An earlier send leaves the probe's record naming its host.
        rig.probe->onAnswer = [](SendContext& e) { e.finish(Report::refused()); };
        rig.start();
        rig.net.last()->accept();
        rig.net.last()->peerClose();
        QCOMPARE(rig.engine.view().notSent, 1);
        rig.probe->failBeforeConnect = true;
        rig.start();
        QCOMPARE(rig.net.count(), 1);
        QCOMPARE(rig.engine.view().notSent, 2);
        QVERIFY(rig.engine.view().enviarEnabled && !rig.engine.view().pararEnabled);
        QVERIFY(rig.engine.view().status.endsWith(" Error al conectar con probe.sim"));
    }

    void pararDuringReadSilencesTheExchange() {
        Rig rig;
        rig.start();
        FakeConnection* c = rig.net.last();
        c->accept();
        c->deliver("part");
        rig.engine.stop();
        QVERIFY(c->aborted);
        c->deliver("more");
        c->peerClose();
        c->refuse();
        QCOMPARE(rig.probe->answers.size(), 0);
        QCOMPARE(rig.engine.view().status, SmsEngine::idleText());
        QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
        QVERIFY(rig.fe.boxes.isEmpty());
        QVERIFY(rig.engine.view().enviarEnabled && !rig.engine.view().pararEnabled);
        QCOMPARE(rig.engine.view().progress, 0);
    }

    void pararWhileConnectingWritesNothing() {
        Rig rig;
        rig.start();
        FakeConnection* c = rig.net.last();
        rig.engine.stop();
        c->accept();
        QVERIFY(c->written.isEmpty());
        c->refuse();
        QVERIFY(rig.fe.boxes.isEmpty());
        QCOMPARE(rig.engine.view().notSent, 0);
    }
};

QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
