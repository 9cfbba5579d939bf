#include "base/cp1252.h"
#include "engine/smsengine.h"
#include "fakeconnection.h"
#include "probegateway.h"
#include "scriptedfrontend.h"

#include <QtTest>

namespace {
QByteArray w(const char* s) {
    return W(s);
}
} // namespace

class TestSendCycle : public QObject {
    Q_OBJECT

    // The probe as an international service (numbers go as typed, with their country code) that takes up to 160
    // characters.
    class WorldProbe : public ProbeGateway {
    public:
        const ServiceDescriptor& descriptor() const override {
            static const ServiceDescriptor kDescriptor = [] {
                ServiceDescriptor d = ProbeGateway().descriptor();
                d.caption = "Probe (160) -Movistar, Orange, Vodafone-";
                d.group = ServiceDescriptor::Group::International;
                d.numberClass = 1;
                return d;
            }();
            return kDescriptor;
        }
    };

    // An engine on a fake network whose service in use is a probe; the plain probe is national, limit 100,
    // "-Movistar-". 612 is no listed operator's prefix.
    template <typename Probe> struct RigOf {
        ScriptedFrontend fe;
        FakeNetwork net;
        Probe* probe = nullptr;
        SmsEngine engine{fe, withProbe(probe), net.factory()};

        RigOf() {
            engine.selectServiceNamed("Probe");
            fe.message = "hola";
            fe.recipient = "612345678";
        }
        static GatewayList withProbe(Probe*& probe) {
            GatewayList list = AllGateways();
            auto g = std::make_unique<Probe>();
            probe = g.get();
            list.add(std::move(g));
            return list;
        }
        bool send() { return engine.send(FieldsRequest(fe)); }
        // Runs one exchange to its end with the given outcome.
        void finish(bool ok, bool ownText, const QByteArray& detail) {
            probe->onAnswer = [=](SendContext& e) { e.finish(ReportOf(ok, ownText, detail)); };
            net.last()->accept();
            net.last()->peerClose();
        }
    };
    using Rig = RigOf<ProbeGateway>;

private Q_SLOTS:
    void checksInOrder_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("recipient");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<bool>("startsExchange");

        QTest::newRow("empty message") << QByteArray() << QByteArray("xx") << w("No se puede mandar un SMS vacío")
                                       << false;
        QTest::newRow("too long") << QByteArray(101, 'a') << QByteArray("xx")
                                  << QByteArray("No puedes enviar tantos caracteres") << false;
        QTest::newRow("limit itself is fine")
            << QByteArray(100, 'a') << QByteArray("612345678") << QByteArray() << true;
        QTest::newRow("line breaks count two")
            << QByteArray(49, 'a') + "\r\n" + QByteArray(50, 'b') << QByteArray("612345678")
            << QByteArray("No puedes enviar tantos caracteres") << false;
        QTest::newRow("invalid number") << QByteArray("hola") << QByteArray("91234567")
                                        << w("El número de teléfono no es válido") << false;
        QTest::newRow("empty number") << QByteArray("hola") << QByteArray() << w("El número de teléfono no es válido")
                                      << false;
    }

    void checksInOrder() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, recipient);
        QFETCH(QByteArray, box);
        QFETCH(bool, startsExchange);
        Rig rig;
        rig.fe.message = message;
        rig.fe.recipient = recipient;
        QList<SendOutcome> outcomes;
        connect(&rig.engine, &SmsEngine::sendFinished, this, [&](const SendOutcome& o) { outcomes << o; });
        QCOMPARE(rig.send(), startsExchange);
        QCOMPARE(rig.net.count(), startsExchange ? 1 : 0);
        if (box.isEmpty()) {
            QVERIFY(rig.fe.boxes.isEmpty());
        } else {
            QCOMPARE(rig.fe.boxes.size(), 1);
            QCOMPARE(rig.fe.boxes.first().text, box);
            QCOMPARE(rig.fe.boxes.first().caption, QByteArray("Tarvelo"));
            QCOMPARE(rig.fe.boxes.first().icon, Frontend::Icon::Error);
            QVERIFY(rig.engine.view().enviarEnabled);
            QVERIFY(!rig.engine.view().pararEnabled);
            QVERIFY(rig.engine.profile().recipientHistory.isEmpty());
            QCOMPARE(outcomes.size(), 1);
            QCOMPARE(outcomes.first().kind, SendOutcome::Kind::Refused);
            QCOMPARE(outcomes.first().text, box);
        }
    }

    void pointsOnlySkipsTheChecks() {
        Rig rig;
        // MGM's points button works; its login page tells the credit.
        QVERIFY(rig.engine.selectServiceNamed("MGM"));
        const int row = rig.engine.accounts().rowOf(QStringLiteral("MGM"));
        rig.engine.accounts().user(row, 1) = "usuario";
        rig.engine.accounts().password(row, 1) = "clave";
        rig.engine.accounts().setSelected(row, 1);
        rig.fe.message.clear();
        rig.fe.recipient.clear();
        QVERIFY(rig.engine.view().puntosEnabled);
        QVERIFY(rig.engine.send(FieldsRequest(rig.fe, true)));
        QCOMPARE(rig.net.count(), 1);
        QVERIFY(rig.fe.boxes.isEmpty());
        QVERIFY(rig.engine.view().mensajeEnabled && rig.engine.view().telefEnabled);
        QVERIFY(rig.engine.pointsOnly());
        rig.net.last()->accept();
        rig.net.last()->deliver("HTTP/1.0 200 OK\r\n\r\nBienvenido. Dispone de \"3\" SMS");
        rig.net.last()->peerClose();
        QCOMPARE(rig.engine.view().status, QByteArray("Te quedan 3 SMS en MGM"));
        QVERIFY(!rig.engine.pointsOnly());
    }

    void operatorQuestion() {
        Rig rig;
        rig.fe.recipient = "615345678"; // Orange; the probe names Movistar only
        rig.fe.answers = {false};
        QVERIFY(!rig.send());
        QCOMPARE(rig.fe.questions.size(), 1);
        QCOMPARE(rig.fe.questions.first().text,
                 w("Según el prefijo, el móvil al que intentas enviar es Orange .Este Servidor no soporta SMS a dicha "
                   "compañía\r\n¿Deseas realizar el envío de todas formas?"));
        QCOMPARE(rig.net.count(), 0);
        QVERIFY(rig.engine.profile().recipientHistory.isEmpty());
        QVERIFY(rig.send()); // Yes this time
        QCOMPARE(rig.net.count(), 1);
    }

    void operatorQuestionNeverForTheMailService() {
        Rig rig;
        rig.engine.selectService(rig.engine.catalogue().positionOf("MenuServidor10"));
        QCOMPARE(rig.engine.view().panServer, QByteArray("Correo Orange")); // "-Orange-"
        rig.fe.recipient = "609123456";                                     // Movistar
        QVERIFY(rig.send());
        QVERIFY(rig.fe.questions.isEmpty());
        QCOMPARE(rig.net.count(), 1);
    }

    void missingAccount() {
        Rig rig;
        QVERIFY(rig.engine.selectServiceNamed("MGM"));
        QSignalSpy finished(&rig.engine, &SmsEngine::sendFinished);
        rig.send();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().value<SendOutcome>().kind, SendOutcome::Kind::Refused);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.fe.boxes.first().text, w("¡Falta el usuario y la contraseña para este servidor!"));
        QCOMPARE(rig.fe.boxes.first().caption, w("Falta Identificación"));
        QCOMPARE(rig.fe.configPages, QList<int>{2});
        QCOMPARE(rig.net.count(), 0);
        QVERIFY(rig.engine.view().enviarEnabled);
        // The history took the number: the account is checked after it.
        QCOMPARE(rig.engine.profile().recipientHistory, QList<QByteArray>{"612345678"});
    }

    void runningStateThenOutcome() {
        Rig rig;
        QVERIFY(rig.send());
        QVERIFY(!rig.engine.view().enviarEnabled && rig.engine.view().pararEnabled);
        QVERIFY(!rig.engine.view().mensajeEnabled && !rig.engine.view().telefEnabled);
        // The service in use runs the send: the exchange is the probe's.
        QVERIFY(rig.engine.pendingRequest().startsWith("GET /paso1 HTTP/1.0\r\n"));
        QCOMPARE(rig.fe.trayStates, QList<bool>{true});
        rig.finish(true, false, " y bien");
        QCOMPARE(rig.fe.trayStates, (QList<bool>{true, false}));
        QVERIFY(rig.engine.view().enviarEnabled && !rig.engine.view().pararEnabled);
        QVERIFY(rig.engine.view().mensajeEnabled && rig.engine.view().telefEnabled);
        QCOMPARE(rig.engine.view().progress, 100);
        QCOMPARE(rig.fe.bringToFrontCount, 1);
        QVERIFY(rig.engine.statusTimerActive());
        rig.engine.showIdleStatus();
        QCOMPARE(rig.engine.view().status, QByteArray("Tarvelo 14/01/07"));
        QCOMPARE(rig.engine.view().progress, 0);
        QVERIFY(!rig.engine.statusTimerActive());
    }

    void outcomes_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("ownText");
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("box"); // empty: no box
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("notSent");

        const int info = int(Frontend::Icon::Information), err = int(Frontend::Icon::Error);
        QTest::newRow("sent") << true << false << QByteArray(" Te quedan 2")
                              << QByteArray("Mensaje Enviado :) Te quedan 2")
                              << w("¡¡Mensaje enviado con éxito al servidor SMS!! Te quedan 2") << info << 1 << 0;
        QTest::newRow("sent, own text: no box")
            << true << true << QByteArray("x") << QByteArray("Mensaje Enviado :)x") << QByteArray() << 0 << 1 << 0;
        QTest::newRow("not sent") << false << false << QByteArray(" motivo")
                                  << QByteArray("Mensaje No Enviado :( motivo")
                                  << w("¡¡Mensaje NO enviado al servidor SMS!! motivo") << err << 0 << 1;
        QTest::newRow("not sent, own text") << false << true << QByteArray("Clave mala") << QByteArray("Clave mala")
                                            << QByteArray("Clave mala") << err << 0 << 1;
        QTest::newRow("not sent, own text, empty")
            << false << true << QByteArray() << QByteArray("Mensaje No Enviado :(") << QByteArray() << 0 << 0 << 1;
        QTest::newRow("information only") << true << false << QByteArray("SOLOMENSAJE|Te quedan 3")
                                          << QByteArray("Te quedan 3") << QByteArray("Te quedan 3") << info << 0 << 0;
    }

    void outcomes() {
        QFETCH(bool, ok);
        QFETCH(bool, ownText);
        QFETCH(QByteArray, detail);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, box);
        QFETCH(int, icon);
        QFETCH(int, sent);
        QFETCH(int, notSent);
        Rig rig;
        rig.engine.options().Sonido1 = rig.engine.options().Sonido2 = true;
        rig.engine.options().SonidoRuta1 = "bien.wav";
        rig.engine.options().SonidoRuta2 = "mal.wav";
        QVERIFY(rig.send());
        rig.finish(ok, ownText, detail);
        QCOMPARE(rig.engine.view().status, status);
        if (box.isEmpty()) {
            QVERIFY(rig.fe.boxes.isEmpty());
        } else {
            QCOMPARE(rig.fe.boxes.size(), 1);
            QCOMPARE(rig.fe.boxes.first().text, box);
            QCOMPARE(int(rig.fe.boxes.first().icon), icon);
        }
        QCOMPARE(rig.engine.view().sent, sent);
        QCOMPARE(rig.engine.view().notSent, notSent);
        QCOMPARE(rig.fe.sounds.size(), sent + notSent);
        if (sent + notSent)
            QCOMPARE(rig.fe.sounds.first(), sent ? QStringLiteral("bien.wav") : QStringLiteral("mal.wav"));
        QVERIFY(rig.engine.statusTimerActive());
    }

    void logRow_data() {
        QTest::addColumn<QByteArray>("recipient");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("logged");
        QTest::addColumn<QByteArray>("count");
        QTest::newRow("34 and nine digits")
            << QByteArray("34612345678") << QByteArray("1234567") << QByteArray("612345678") << QByteArray("007");
        QTest::newRow("twelve digits stay")
            << QByteArray("346123456789") << QByteArray(160, 'a') << QByteArray("346123456789") << QByteArray("160");
    }

    void logRow() {
        QFETCH(QByteArray, recipient);
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, logged);
        QFETCH(QByteArray, count);
        RigOf<WorldProbe> rig; // keeps the number as typed
        rig.engine.options().SaveLog = true;
        rig.fe.message = message;
        rig.fe.recipient = recipient;
        QVERIFY(rig.send());
        rig.finish(true, true, {});
        QCOMPARE(rig.engine.profile().sendLog.rows().size(), 1);
        const LogRow& row = rig.engine.profile().sendLog.rows().first();
        QCOMPARE(row.Destinatario, logged);
        QCOMPARE(row.Caracteres, count);
        QCOMPARE(row.Server, QByteArray("Probe"));
        QCOMPARE(row.Mensaje, message);
        // The date as dd/MM/yyyy, the time as H:mm:ss.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"))
                     .match(QString::fromLatin1(row.Fecha))
                     .hasMatch(),
                 row.Fecha.constData());
        QVERIFY2(QRegularExpression(QStringLiteral("^(1?\\d|2[0-3]):[0-5]\\d:[0-5]\\d$"))
                     .match(QString::fromLatin1(row.Hora))
                     .hasMatch(),
                 row.Hora.constData());
    }

    void noLogWithoutTheOption() {
        Rig rig;
        QVERIFY(rig.send());
        rig.finish(true, false, {});
        QVERIFY(rig.engine.profile().sendLog.rows().isEmpty());
    }

    void historyTakesNewNumbersOnly() {
        Rig rig;
        rig.engine.profile().recipientHistory = {"600000001", "600000002", "600000003", "600000004",
                                                 "600000005", "600000006", "600000007", "612345678 (Casa)"};
        rig.fe.recipient = "612345678";
        QVERIFY(rig.send());
        QCOMPARE(rig.engine.profile().recipientHistory.size(), 8);
        QCOMPARE(rig.engine.profile().recipientHistory.first(), QByteArray("600000001"));
        rig.engine.stop();
        rig.fe.recipient = "699999999";
        QVERIFY(rig.send());
        QCOMPARE(rig.engine.profile().recipientHistory.size(), 8);
        QCOMPARE(rig.engine.profile().recipientHistory.first(), QByteArray("600000002"));
        QCOMPARE(rig.engine.profile().recipientHistory.last(), QByteArray("699999999"));
    }

    void menuCommandsRespectTheButtons() {
        Rig rig;
        QSignalSpy finished(&rig.engine, &SmsEngine::sendFinished);
        rig.engine.stop(); // nothing running: nothing happens
        QCOMPARE(rig.engine.view().status, SmsEngine::idleText());
        QCOMPARE(finished.size(), 0);
        QVERIFY(rig.send());
        QCOMPARE(rig.net.count(), 1);
        QVERIFY(!rig.send()); // already running
        QCOMPARE(rig.net.count(), 1);
        QCOMPARE(finished.size(), 0);
        rig.engine.stop();
        QVERIFY(rig.engine.view().enviarEnabled);
        QCOMPARE(finished.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSendCycle)
#include "tst_sendcycle.moc"
