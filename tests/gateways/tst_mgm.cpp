#include "gatewayrig.h"

#include "base/cp1252.h"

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

struct MgmRig : GatewayRig {
    MgmRig() : GatewayRig("MGM", "ana@mgm.sim", "clave") {}
};

} // namespace

class TestMgm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsOfEachStep() {
        MgmRig rig;
        rig.send("hola", "612345678");
        QCOMPARE(rig.engine.view().status, QByteArray("Haciendo login"));
        QCOMPARE(rig.engine.readLimit(), 9700);
        QCOMPARE(rig.net.last()->host, QByteArray("127.0.0.1"));
        HttpRequestText login{"POST /tarifacliente.php HTTP/1.0", "www.mgm.sim"};
        login.body = "correo=ana@mgm.sim&password=clave&submit=Entrar";
        QCOMPARE(rig.request(), login.bytes());
        rig.answer(loginPage("12"));

        QCOMPARE(rig.engine.view().status, QByteArray("Enviando..."));
        QCOMPARE(rig.engine.readLimit(), 0);
        HttpRequestText send{"POST /_envio_seguro2.php HTTP/1.0", "www.mgm.sim"};
        send.cookie = "PHPSESSID=abc; idioma=es";
        send.body = "CodCli=C123&Correo=ana@mgm.sim&nro_movil=612345678&mensaje_sms=hola";
        QCOMPARE(rig.request(), send.bytes());
        rig.answer(kSentPage);

        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 11 SMS en MGM"));
        QCOMPARE(rig.engine.view().status, QByteArray("Mensaje Enviado :)Te quedan 11 SMS en MGM"));
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.engine.view().progress, 100);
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
        MgmRig rig;
        rig.send();
        rig.run({login, sendPage});
        QCOMPARE(rig.exchanges(), sendPage.isEmpty() ? 1 : 2);
        QVERIFY(!rig.running());
        QCOMPARE(rig.engine.view().status, status);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, box);
        QCOMPARE(rig.engine.view().sent, sent);
        QCOMPARE(rig.engine.view().notSent, notSent);
    }

    void pointsOnlyIsOneRequest() {
        MgmRig rig;
        rig.points();
        rig.answer(loginPage("3"));
        QCOMPARE(rig.exchanges(), 1);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, QByteArray("Te quedan 3 SMS en MGM"));
        QCOMPARE(rig.lastBox().icon, Frontend::Icon::Information);
        QCOMPARE(rig.engine.view().status, QByteArray("Te quedan 3 SMS en MGM"));
        QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
    }

    void messageAndFieldsInTheSendBody_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("fields"); // the hidden fields of the login page
        QTest::addColumn<QByteArray>("body");
        const QByteArray usual = "<input type=\"hidden\" name=\"CodCli\" value=\"C123\">"
                                 "<input type=hidden name=\"Correo\" value=\"ana@mgm.sim\">";
        QTest::newRow("escaping") << W("¿Qué tal?") << usual
                                  << QByteArray("CodCli=C123&Correo=ana@mgm.sim&nro_movil=612345678&"
                                                "mensaje_sms=%BFQu%E9+tal%3F");
        QTest::newRow("missing fields") << QByteArray("x") << QByteArray()
                                        << QByteArray("CodCli=&Correo=&nro_movil=612345678&mensaje_sms=x");
        // What the page hands over goes back as the page wrote it; only what the person typed is escaped.
        QTest::newRow("page values as read")
            << QByteArray("x")
            << QByteArray("<input name=\"CodCli\" value=\"C+1%2\"><input name=\"Correo\" value=\"a b@mgm.sim\">")
            << QByteArray("CodCli=C+1%2&Correo=a b@mgm.sim&nro_movil=612345678&mensaje_sms=x");
    }

    void messageAndFieldsInTheSendBody() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, fields);
        QFETCH(QByteArray, body);
        MgmRig rig;
        rig.send(message);
        rig.answer(HttpAnswer("Bienvenido" + fields + "Dispone de \"5\""));
        QVERIFY2(rig.request().endsWith("\r\n\r\n" + body), rig.request().constData());
    }

    void credentialsCannotAddFormFields() {
        MgmRig rig;
        rig.setAccount("ana@mgm.sim&admin=1", "a b\r\nX-Evil: 1");
        rig.send();
        QVERIFY(rig.request().endsWith("correo=ana@mgm.sim%26admin%3D1&password=a+b%0D%0AX-Evil:+1&submit=Entrar"));
    }

    // Only the password's own field is masked: a password "1" leaves "HTTP/1.0" and the answer alone.
    void debugTraceHidesTheAccountPassword_data() {
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("escaped characters") << QByteArray("cl ave&1");
        QTest::newRow("one digit") << QByteArray("1");
    }

    void debugTraceHidesTheAccountPassword() {
        QFETCH(QByteArray, password);
        MgmRig rig;
        rig.engine.setDebugTrace(true);
        rig.setAccount("ana1@mgm.sim", password);
        rig.send();
        rig.answer(HttpAnswer("Error de acceso 1"));
        QCOMPARE(rig.fe.debugTexts.size(), 1);
        const QByteArray trace = rig.fe.debugTexts.first();
        QVERIFY2(trace.contains("correo=ana1@mgm.sim&password=****&submit=Entrar"), trace.constData());
        QVERIFY(trace.startsWith("POST /tarifacliente.php HTTP/1.0\r\n"));
        QVERIFY(trace.contains("HTTP/1.0 200 OK"));
        QVERIFY(trace.endsWith("Error de acceso 1"));
    }

    void refusedConnection() {
        MgmRig rig;
        rig.send();
        rig.refuse();
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con www.mgm.sim"));
    }

    void loginRecordDoesNotKeepOldCookie() {
        MgmRig rig;
        // An earlier send leaves the session's cookies in the record.
        rig.send();
        rig.run({loginPage("12"), kSentPage});
        QVERIFY(rig.requests.at(1).contains("\r\nCookie: PHPSESSID=abc; idioma=es\r\n"));
        rig.send();
        QVERIFY(!rig.request().contains("Cookie:"));
    }

    // The answers arriving in awkward chunks change nothing.
    void answersInChunks() {
        MgmRig rig;
        rig.send();
        rig.run({loginPage("12"), kSentPage}, 7);
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.requests.size(), 2);
    }

    // Real sockets, the answer arriving in small chunks.
    void overRealSocketsInChunks() {
        SocketRig rig("MGM", "ana@mgm.sim", "clave");
        rig.server.enqueue(loginPage("12"), 17);
        rig.server.enqueue(kSentPage, 5);
        QVERIFY(rig.send("hola", "+34612345678"));
        QCOMPARE(rig.server.requests.size(), 2);
        QVERIFY(rig.server.requests.at(1).endsWith("nro_movil=612345678&mensaje_sms=hola"));
        QCOMPARE(rig.engine.view().sent, 1);
    }
};

QTEST_GUILESS_MAIN(TestMgm)
#include "tst_mgm.moc"
