#include "base/cp1252.h"
#include "engine/smsengine.h"
#include "fakeconnection.h"
#include "fakeserver.h"
#include "gatewayrig.h"
#include "scriptedfrontend.h"

#include <QtTest>

namespace {

QByteArray loginPage(const QByteArray& credit, bool fields = true) {
    QByteArray body = "<html><body><h1>Bienvenido a MGM</h1>";
    if (fields)
        body += "<form><input type=\"hidden\" name=\"CodCli\" value=\"C123\">"
                "<input type=hidden name=\"Correo\" value=\"ana@mgm.sim\"></form>";
    if (!credit.isNull())
        body += "<p>Dispone de \"" + credit + "\" SMS</p>";
    body += "</body></html>";
    return HttpAnswer(body, {"Set-Cookie: PHPSESSID=abc; path=/", "Set-Cookie: idioma=es"});
}

const QByteArray kSentPage = HttpAnswer("<p>Su Mensaje ha sido Enviado</p>");

} // namespace

class TestMgm : public QObject {
    Q_OBJECT

    struct Rig {
        ScriptedFrontend fe;
        FakeNetwork net;
        SmsEngine engine{fe, AllGateways(), net.factory()};

        Rig() {
            engine.selectServiceAtStart("MenuServidor4");
            const int row = AccountRowOf(QStringLiteral("MGM"));
            engine.accounts.user(row, 1) = "ana@mgm.sim";
            engine.accounts.password(row, 1) = "clave";
            fe.message = "hola";
            fe.recipient = "612345678";
        }
        // Answers the current exchange with one page.
        void answer(const QByteArray& page) {
            FakeConnection* c = net.last();
            c->accept();
            c->deliver(page);
            if (!c->aborted)
                c->peerClose();
        }
    };

private Q_SLOTS:
    void fullSendRequestsAndOutcome() {
        Rig rig;
        rig.engine.BotonEnviarClick();
        QCOMPARE(rig.engine.view.status, QByteArray("Haciendo login"));
        QCOMPARE(rig.net.last()->host, QByteArray("127.0.0.1"));
        QCOMPARE(rig.engine.ReadLimit, 9700);
        rig.net.last()->accept();
        QCOMPARE(rig.net.last()->written,
                 QByteArray("POST /tarifacliente.php HTTP/1.0\r\nAccept: */*\r\nAccept-Language: es\r\n"
                            "User-Agent: Mozilla/5.0\r\nHost: www.mgm.sim\r\nConnection: Close\r\n"
                            "Cache-control: no-cache\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                            "Content-Length: 47\r\n\r\ncorreo=ana@mgm.sim&password=clave&submit=Entrar"));
        rig.net.last()->deliver(loginPage("12"));
        rig.net.last()->peerClose();
        QCOMPARE(rig.engine.view.status, QByteArray("Enviando..."));
        QCOMPARE(rig.engine.ReadLimit, 0);
        rig.net.last()->accept();
        QCOMPARE(rig.net.last()->written,
                 QByteArray("POST /_envio_seguro2.php HTTP/1.0\r\nAccept: */*\r\nAccept-Language: es\r\n"
                            "User-Agent: Mozilla/5.0\r\nHost: www.mgm.sim\r\nConnection: Close\r\n"
                            "Cookie: PHPSESSID=abc; idioma=es\r\nCache-control: no-cache\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 67\r\n\r\n"
                            "CodCli=C123&Correo=ana@mgm.sim&nro_movil=612345678&mensaje_sms=hola"));
        rig.net.last()->deliver(kSentPage);
        rig.net.last()->peerClose();
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.fe.boxes.first().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 11 SMS en MGM"));
        QCOMPARE(rig.engine.view.status, QByteArray("Mensaje Enviado :)Te quedan 11 SMS en MGM"));
        QCOMPARE(rig.engine.view.sent, 1);
        QCOMPARE(rig.engine.view.progress, 100);
    }

    void outcomes_data() {
        QTest::addColumn<QByteArray>("login");
        QTest::addColumn<QByteArray>("sendPage"); // empty: no second request expected
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("notSent");

        QTest::newRow("rejected login") << HttpAnswer("Usuario o clave incorrectos") << QByteArray()
                                        << W("Nombre de usuario y/o contraseña no válidos")
                                        << W("Nombre de usuario y/o contraseña no válidos") << 0 << 1;
        QTest::newRow("credit with blanks")
            << loginPage(" 7 ") << kSentPage << QByteArray("Mensaje Enviado :)Te quedan 6 SMS en MGM")
            << W("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 6 SMS en MGM") << 1 << 0;
        QTest::newRow("send refused reports the credit before sending")
            << loginPage("12") << HttpAnswer("Error") << QByteArray("Mensaje No Enviado :(Te quedan 12 SMS en MGM")
            << W("¡¡Mensaje NO enviado al servidor SMS!!Te quedan 12 SMS en MGM") << 0 << 1;
        const QByteArray noCredit = W("Error al comprobar SMS restantes. Visita la web de MGM para saber cuántos te "
                                      "quedan");
        QTest::newRow("no credit marker: still sent, failure explains")
            << loginPage(QByteArray()) << HttpAnswer("Fallo") << "Mensaje No Enviado :(" + noCredit
            << W("¡¡Mensaje NO enviado al servidor SMS!!") + noCredit << 0 << 1;
        QTest::newRow("credit not a number")
            << loginPage("muchos") << HttpAnswer("Fallo") << "Mensaje No Enviado :(" + noCredit
            << W("¡¡Mensaje NO enviado al servidor SMS!!") + noCredit << 0 << 1;
    }

    void outcomes() {
        QFETCH(QByteArray, login);
        QFETCH(QByteArray, sendPage);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, box);
        QFETCH(int, sent);
        QFETCH(int, notSent);
        Rig rig;
        rig.engine.BotonEnviarClick();
        rig.answer(login);
        QCOMPARE(rig.net.count(), sendPage.isEmpty() ? 1 : 2);
        if (!sendPage.isEmpty())
            rig.answer(sendPage);
        QCOMPARE(rig.engine.view.status, status);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.fe.boxes.first().text, box);
        QCOMPARE(rig.engine.view.sent, sent);
        QCOMPARE(rig.engine.view.notSent, notSent);
    }

    void pointsOnlyIsOneRequest() {
        Rig rig;
        rig.fe.message.clear();
        rig.engine.BtnPuntosClick();
        rig.answer(loginPage("3"));
        QCOMPARE(rig.net.count(), 1);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.fe.boxes.first().text, QByteArray("Te quedan 3 SMS en MGM"));
        QCOMPARE(rig.fe.boxes.first().icon, Frontend::Icon::Information);
        QCOMPARE(rig.engine.view.status, QByteArray("Te quedan 3 SMS en MGM"));
        QCOMPARE(rig.engine.view.sent + rig.engine.view.notSent, 0);
    }

    void messageAndFieldsInTheSendBody_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("fields");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("escaping") << W("¿Qué tal?") << true
                                  << QByteArray("CodCli=C123&Correo=ana@mgm.sim&nro_movil=612345678&"
                                                "mensaje_sms=%BFQu%E9+tal%3F");
        QTest::newRow("missing fields") << QByteArray("x") << false
                                        << QByteArray("CodCli=&Correo=&nro_movil=612345678&mensaje_sms=x");
    }

    void messageAndFieldsInTheSendBody() {
        QFETCH(QByteArray, message);
        QFETCH(bool, fields);
        QFETCH(QByteArray, body);
        Rig rig;
        rig.fe.message = message;
        rig.engine.BotonEnviarClick();
        rig.answer(loginPage("5", fields));
        rig.net.last()->accept();
        QVERIFY2(rig.net.last()->written.endsWith("\r\n\r\n" + body), rig.net.last()->written.constData());
    }

    void credentialsCannotAddFormFields() {
        Rig rig;
        const int row = AccountRowOf(QStringLiteral("MGM"));
        rig.engine.accounts.user(row, 1) = "ana@mgm.sim&admin=1";
        rig.engine.accounts.password(row, 1) = "a b\r\nX-Evil: 1";
        rig.engine.BotonEnviarClick();
        rig.net.last()->accept();
        QVERIFY(rig.net.last()->written.endsWith(
            "correo=ana@mgm.sim%26admin%3D1&password=a+b%0D%0AX-Evil:+1&submit=Entrar"));
    }

    void debugTraceHidesTheAccountPassword() {
        Rig rig;
        rig.engine.DebugTrace = true;
        rig.engine.accounts.password(AccountRowOf(QStringLiteral("MGM")), 1) = "cl ave&1";
        rig.engine.BotonEnviarClick();
        rig.answer(HttpAnswer("Error de acceso"));
        QCOMPARE(rig.fe.debugTexts.size(), 1);
        QVERIFY(rig.fe.debugTexts.first().contains("&password=****&submit=Entrar"));
    }

    void refusedConnection() {
        Rig rig;
        rig.engine.BotonEnviarClick();
        rig.net.last()->refuse();
        QCOMPARE(rig.fe.boxes.first().text,
                 W("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con www.mgm.sim"));
    }

    void loginRecordDoesNotKeepOldCookie() {
        Rig rig;
        rig.engine.recordOf("MGM")->Cookie = "viejo=1";
        rig.engine.BotonEnviarClick();
        rig.net.last()->accept();
        QVERIFY(!rig.net.last()->written.contains("Cookie:"));
    }

    // Real sockets, the answer arriving in small chunks.
    void overRealSocketsInChunks() {
        FakeServer server;
        ScriptedFrontend fe;
        SmsEngine engine(fe, AllGateways());
        Endpoint e = engine.endpoints.get(QStringLiteral("MGM"));
        e.port = server.port();
        engine.endpoints.set(QStringLiteral("MGM"), e);
        engine.selectServiceAtStart("MenuServidor4");
        const int row = AccountRowOf(QStringLiteral("MGM"));
        engine.accounts.user(row, 1) = "ana@mgm.sim";
        engine.accounts.password(row, 1) = "clave";
        fe.message = "hola";
        fe.recipient = "+34612345678";
        server.enqueue(loginPage("12"), 17);
        server.enqueue(kSentPage, 5);
        QSignalSpy finished(&engine, &SmsEngine::sendFinished);
        engine.BotonEnviarClick();
        QVERIFY(finished.wait(10000));
        QCOMPARE(server.requests.size(), 2);
        QVERIFY(server.requests.at(1).endsWith("nro_movil=612345678&mensaje_sms=hola"));
        QCOMPARE(engine.view.sent, 1);
    }
};

QTEST_GUILESS_MAIN(TestMgm)
#include "tst_mgm.moc"
