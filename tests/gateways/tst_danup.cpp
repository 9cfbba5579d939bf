#include "gatewayrig.h"
#include "simrig.h"

#include "codepicture.h"

#include "base/cp1252.h"

#include <QtTest>

namespace {

const QByteArray kHost = "www.danup.sim";

const QByteArray kLogin =
    "HTTP/1.1 302 Found\r\nSet-Cookie: CFID=4712;path=/\r\nSet-Cookie: CFTOKEN=55512345;path=/\r\n"
    "Location: /areaper/index.cfm\r\nContent-Length: 0\r\n\r\n";
const QByteArray kWrongPassword = HttpAnswer(W("<body onload=\"showbox('Contraseña incorrecta')\">"));
const QByteArray kSent = HttpAnswer("<p><img src=\"/img/sms/enviado.gif\"> Enviado</p>");
const QByteArray kUsedUp = HttpAnswer("<p><img src=\"/img/sms/agotados.gif\"> Agotados</p>");
const QByteArray kUsedUpDetail = W(" Los SMS se han agoatado. Inténtalo a las 12:00 o a las 20:00");

HttpRequestText loginRequest() {
    HttpRequestText r{"POST /areaper/login_accion.cfm HTTP/1.1", kHost};
    r.body = "usuario=ana&contrasena=clave";
    return r;
}

struct DanupRig : GatewayRig {
    DanupRig() : GatewayRig("DanUP", "ana", "clave") {}
};

} // namespace

class TestDanup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsOfEachStep() {
        DanupRig rig;
        // The Referer is the portal page's full address; on port 80 it names no port.
        Endpoint e = rig.engine.endpoints().get(QStringLiteral("DanUP"));
        e.port = 80;
        rig.engine.endpoints().set(QStringLiteral("DanUP"), e);
        rig.send(W("Café, ñandú & más"), "612345678");
        QCOMPARE(rig.engine.view().status, QByteArray("Haciendo login..."));
        QCOMPARE(rig.engine.readLimit(), 1);
        QCOMPARE(rig.request(), loginRequest().bytes());
        rig.answer(kLogin);
        QCOMPARE(rig.engine.view().progress, 50);

        QCOMPARE(rig.engine.view().status, QByteArray("Enviando..."));
        QCOMPARE(rig.engine.readLimit(), 30000);
        HttpRequestText send{"POST /sms/sms.cfm HTTP/1.1", kHost};
        send.referer = "http://www.danup.sim/sms/sms.cfm";
        send.cookie = "CFID=4712; CFTOKEN=55512345";
        send.body = "numero=612345678&sms=Caf%C3%A9%2C+%C3%B1and%C3%BA+%26+m%C3%A1s";
        QCOMPARE(rig.request(), send.bytes());
        rig.answer(kSent);

        QVERIFY(!rig.running());
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!"));
        QCOMPARE(rig.engine.view().status, QByteArray("Mensaje Enviado :)"));
        QCOMPARE(rig.engine.view().sent, 1);
    }

    void refererNamesAnotherPort() {
        DanupRig rig;
        rig.send();
        rig.answer(kLogin);
        QVERIFY(rig.request().contains(
            "\r\nReferer: http://www.danup.sim:" + QByteArray::number(EndpointDirectory::kDefaultSimHttpPort) +
            "/sms/sms.cfm\r\n"));
    }

    void outcomes_data() {
        QTest::addColumn<QList<QByteArray>>("pages");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("sent");

        const QByteArray rejected = W("Nombre de usuario y/o contraseña no válidos");
        QTest::newRow("error box") << QList<QByteArray>{kWrongPassword} << rejected << rejected << 0;
        QTest::newRow("sent") << QList<QByteArray>{kLogin, kSent} << QByteArray("Mensaje Enviado :)")
                              << W("¡¡Mensaje enviado con éxito al servidor SMS!!") << 1;
        QTest::newRow("used up") << QList<QByteArray>{kLogin, kUsedUp} << "Mensaje No Enviado :(" + kUsedUpDetail
                                 << W("¡¡Mensaje NO enviado al servidor SMS!!") + kUsedUpDetail << 0;
        QTest::newRow("both pictures count as sent")
            << QList<QByteArray>{kLogin, HttpAnswer("<img src=\"agotados.gif\"><img src=\"enviado.gif\">")}
            << QByteArray("Mensaje Enviado :)") << W("¡¡Mensaje enviado con éxito al servidor SMS!!") << 1;
        QTest::newRow("neither") << QList<QByteArray>{kLogin, HttpAnswer("<p>Cuenta bloqueada</p>")}
                                 << QByteArray("Mensaje No Enviado :(") << W("¡¡Mensaje NO enviado al servidor SMS!!")
                                 << 0;
    }

    void outcomes() {
        QFETCH(QList<QByteArray>, pages);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, box);
        QFETCH(int, sent);
        DanupRig rig;
        rig.send();
        rig.run(pages);
        QCOMPARE(rig.exchanges(), pages.size());
        QVERIFY(!rig.running());
        QCOMPARE(rig.engine.view().status, status);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, box);
        QCOMPARE(rig.engine.view().sent, sent);
        QCOMPARE(rig.engine.view().notSent, 1 - sent);
    }

    // The login is judged on the first piece read: an error box that comes later is not seen.
    void loginJudgedOnItsFirstPiece_data() {
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("exchanges");
        QTest::newRow("error box in the first piece") << 0 << 1;
        QTest::newRow("error box in a later piece") << 40 << 2;
    }

    void loginJudgedOnItsFirstPiece() {
        QFETCH(int, chunk);
        QFETCH(int, exchanges);
        DanupRig rig;
        rig.send();
        rig.answer(kWrongPassword, chunk);
        QCOMPARE(int(rig.engine.answer().size()), chunk > 0 ? chunk : int(kWrongPassword.size()));
        QCOMPARE(rig.exchanges(), exchanges);
        QCOMPARE(rig.running(), exchanges == 2);
        if (exchanges == 2) {
            // Nothing was read of the cookies: the send goes without.
            QVERIFY(!rig.request().contains("Cookie:"));
            rig.answer(HttpAnswer("<p>Tienes que entrar</p>"));
            QCOMPARE(rig.lastBox().text, W("¡¡Mensaje NO enviado al servidor SMS!!"));
        }
    }

    // What a send through SMSya (an Authorization line) or SMS.ac (its cookies and pages) left behind never
    // reaches DanUP.
    void earlierServicesLeaveNothingBehind_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("after SMSya") << QByteArray("SMSya");
        QTest::newRow("after SMS.ac") << QByteArray("SMS.ac");
    }

    void earlierServicesLeaveNothingBehind() {
        QFETCH(QByteArray, before);
        DanupRig rig;
        if (before == "SMSya") {
            rig.select("SMSya");
            rig.setAccount("usuario", "clave");
            rig.fe.codes = {"K7pX2"};
            rig.send();
            const QByteArray jpeg = CodePicture("K7pX2", 150, 50, 4).toJpeg();
            rig.run({HttpAnswer("<form><input type=\"hidden\" name=\"antibot\" value=\"f00d\">"
                                "<img src=\"image.php?n=42\"></form>"),
                     "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                         QByteArray::number(jpeg.size()) + "\r\n\r\n" + jpeg,
                     HttpAnswer(W("<p class=\"ok\">SMS enviado con éxito al +34612345678</p>"))});
            QCOMPARE(rig.engine.view().sent, 1);
            QCOMPARE(rig.requests.size(), 3);
            QVERIFY(rig.requests.last().contains("\r\nAuthorization: Basic dXN1YXJpbzpjbGF2ZQ==\r\n"));
            rig.select("DanUP");
        } else {
            rig.select("SMS.ac");
            rig.setAccount("ac", "clave");
            rig.send();
            rig.run({"HTTP/1.1 302 Found\r\nSet-Cookie: .ASPXAUTH=A1; path=/\r\nLocation: /x\r\n\r\n",
                     HttpAnswer("<iframe src=\"/SendSMS/divHomepage.aspx?uid=1\">", {"Set-Cookie: .ASPXAUTH=A2"}),
                     HttpAnswer("<form action=\"divHomepage.aspx?uid=1\"><input name=\"__VIEWSTATE\" value=\"v\">"),
                     "HTTP/1.1 302 Found\r\nLocation: /SendSMS/SMSSent.aspx?id=1\r\n\r\n", HttpAnswer("Message Sent")});
            QCOMPARE(rig.engine.view().sent, 1);
            rig.select("DanUP");
        }
        rig.send(W("é"));
        QCOMPARE(rig.request(), loginRequest().bytes());
        // The send carries the DanUP cookies alone.
        rig.answer(kLogin);
        QVERIFY(rig.request().contains("\r\nCookie: CFID=4712; CFTOKEN=55512345\r\nCache-control: no-cache\r\n"
                                       "Content-Type: application/x-www-form-urlencoded\r\n"));
        QVERIFY(!rig.request().contains("Authorization"));
        QVERIFY(rig.request().endsWith("\r\n\r\nnumero=612345678&sms=%C3%A9"));
    }

    void credentialsCannotAddFormFields() {
        DanupRig rig;
        rig.setAccount("ana&contrasena=x", "a b\r\nX: 1");
        rig.send();
        QVERIFY(rig.request().endsWith("\r\n\r\nusuario=ana%26contrasena%3Dx&contrasena=a+b%0D%0AX:+1"));
    }

    void refusedConnection() {
        DanupRig rig;
        rig.send();
        rig.refuse();
        QVERIFY(!rig.running());
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con www.danup.sim"));
    }

    void answersInChunks() {
        DanupRig rig;
        rig.send();
        rig.answer(kLogin);
        rig.answer(HttpAnswer(QByteArray(2000, ' ') + "<img src=\"agotados.gif\">"), 7);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje NO enviado al servidor SMS!!") + kUsedUpDetail);
    }

    // Real sockets: the login in one piece, then the send page in small chunks; and a login whose error box
    // arrives only in a later piece.
    void overRealSocketsInChunks_data() {
        QTest::addColumn<int>("loginChunk");
        QTest::addColumn<QByteArray>("login");
        QTest::addColumn<int>("sent");
        QTest::newRow("login in one piece") << 0 << kLogin << 1;
        QTest::newRow("late error box") << 30 << kWrongPassword << 1;
    }

    void overRealSocketsInChunks() {
        QFETCH(int, loginChunk);
        QFETCH(QByteArray, login);
        QFETCH(int, sent);
        SocketRig rig("DanUP", "ana", "clave");
        rig.server.enqueue(login, loginChunk);
        rig.server.enqueue(kSent, 6);
        QVERIFY(rig.send(W("é"), "612345678"));
        QCOMPARE(rig.server.requests.size(), 2);
        QVERIFY(rig.server.requests.at(1).endsWith("numero=612345678&sms=%C3%A9"));
        QCOMPARE(rig.engine.view().sent, sent);
    }

    void againstTheSimulator_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("exchanges");
        QTest::addColumn<int>("delivered");

        const QByteArray sent = W("¡¡Mensaje enviado con éxito al servidor SMS!!");
        const QByteArray notSent = W("¡¡Mensaje NO enviado al servidor SMS!!");
        QTest::newRow("sent") << QByteArray("demo") << QByteArray("demo") << sent << 2 << 1;
        QTest::newRow("used up") << QByteArray("agotado") << QByteArray("demo") << notSent + kUsedUpDetail << 2 << 0;
        QTest::newRow("last one: both pictures") << QByteArray("ultimo") << QByteArray("demo") << sent << 2 << 1;
        QTest::newRow("blocked") << QByteArray("bloqueado") << QByteArray("demo") << notSent << 2 << 0;
        QTest::newRow("wrong password") << QByteArray("demo") << QByteArray("mal")
                                        << W("Nombre de usuario y/o contraseña no válidos") << 1 << 0;
        // The error box comes in a second write, after the login was judged.
        QTest::newRow("unknown user") << QByteArray("nadie") << QByteArray("x") << notSent << 2 << 0;
    }

    void againstTheSimulator() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, box);
        QFETCH(int, exchanges);
        QFETCH(int, delivered);
        SimRig rig("DanUP", user, password);
        QVERIFY(rig.started);
        QVERIFY(rig.send(W("Café ñandú"), "612345678"));
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, box);
        QCOMPARE(rig.sim.requests().size(), exchanges);
        QCOMPARE(rig.sim.deliveries().size(), delivered);
        if (delivered)
            QCOMPARE(rig.sim.deliveries().first().message, W("Café ñandú"));
    }
};

QTEST_GUILESS_MAIN(TestDanup)
#include "tst_danup.moc"
