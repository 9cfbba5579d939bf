#include "gatewayrig.h"
#include "simrig.h"

#include "base/cp1252.h"

#include <QtTest>

namespace {

const QByteArray kHost = "www.danet.sim";

const QByteArray kLogin = "HTTP/1.1 302 Found\r\nSet-Cookie: PHPSESSID=d1; path=/\r\nSet-Cookie: danet_usuario=ana; "
                          "path=/\r\nLocation: /sms/index.php\r\nContent-Length: 0\r\n\r\n";
const QByteArray kRejected = "HTTP/1.1 302 Found\r\nLocation: /index.php?login=0\r\nContent-Length: 0\r\n\r\n";
const QByteArray kSent = HttpAnswer("<p><img src=\"/sms/img/ok_sms.gif\"> Enviado</p>");

QByteArray smsPage(const QByteArray& figure) {
    return HttpAnswer("<p>Te quedan <font size=\"4\"><strong>" + figure + "</strong></font> mensajes</p>");
}

HttpRequestText loginRequest(const QByteArray& body) {
    HttpRequestText r{"POST /login.php HTTP/1.1", kHost};
    r.body = body;
    return r;
}

struct DanetRig : GatewayRig {
    DanetRig() : GatewayRig("Danet", "ana", "clave") {}
};

} // namespace

class TestDanet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsOfASend() {
        DanetRig rig;
        rig.send(W("¿Qué tal? 50% & más"), "612345678");
        QCOMPARE(rig.engine.view().status, QByteArray("Haciendo login..."));
        QCOMPARE(rig.engine.readLimit(), 0);
        // The password comes first.
        QCOMPARE(rig.request(), loginRequest("usuari%5Fpassword=clave&usuari%5Fnom=ana").bytes());
        rig.answer(kLogin);
        QCOMPARE(rig.engine.view().progress, 50);

        QCOMPARE(rig.engine.view().status, QByteArray("Enviando..."));
        QCOMPARE(rig.engine.readLimit(), 4850);
        HttpRequestText send{"POST /sms/M-Direct.php HTTP/1.1", kHost};
        send.cookie = "PHPSESSID=d1; danet_usuario=ana";
        send.body = "numero=612345678&lenSSig=0&lenLSig=0&lenSysSig=0&msgCL=99&mensaje=%BFQu%E9+tal%3F+50%25+%26+m%E1s"
                    "&enviar.x=30&enviar.y=16";
        QCOMPARE(rig.request(), send.bytes());
        rig.answer(kSent);

        QVERIFY(!rig.running());
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!"));
        QCOMPARE(rig.engine.view().status, QByteArray("Mensaje Enviado :)"));
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.engine.view().progress, 100);
    }

    void requestsOfThePoints() {
        DanetRig rig;
        rig.points();
        QCOMPARE(rig.request(), loginRequest("usuari%5Fpassword=clave&usuari%5Fnom=ana").bytes());
        rig.answer(kLogin);

        QCOMPARE(rig.engine.view().status, QByteArray("Comprobando SMS restantes..."));
        QCOMPARE(rig.engine.readLimit(), 8150);
        HttpRequestText page{"GET /sms/index.php HTTP/1.1", kHost};
        page.cookie = "PHPSESSID=d1; danet_usuario=ana";
        QCOMPARE(rig.request(), page.bytes());
        rig.answer(smsPage(" 8 "));
        QCOMPARE(rig.exchanges(), 2);
        QCOMPARE(rig.lastBox().text, QByteArray("Te quedan 8 SMS en Danet"));
    }

    void outcomes_data() {
        QTest::addColumn<bool>("points");
        QTest::addColumn<QList<QByteArray>>("pages");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("notSent");

        const int error = int(Frontend::Icon::Error);
        const int info = int(Frontend::Icon::Information);
        const QByteArray rejected = W("Nombre de usuario y/o contraseña no válidos");
        QTest::newRow("rejected login") << false << QList<QByteArray>{kRejected} << rejected << rejected << error << 0
                                        << 1;
        QTest::newRow("rejected login, points")
            << true << QList<QByteArray>{kRejected} << rejected << rejected << error << 0 << 1;
        QTest::newRow("sent") << false << QList<QByteArray>{kLogin, kSent} << QByteArray("Mensaje Enviado :)")
                              << W("¡¡Mensaje enviado con éxito al servidor SMS!!") << info << 1 << 0;
        QTest::newRow("refused") << false << QList<QByteArray>{kLogin, HttpAnswer("<img src=\"/sms/img/ko_sms.gif\">")}
                                 << QByteArray("Mensaje No Enviado :(") << W("¡¡Mensaje NO enviado al servidor SMS!!")
                                 << error << 0 << 1;
        const QByteArray unreadable = "Error al obtener SMS restantes. Consulta la web de Danet";
        QTest::newRow("points") << true << QList<QByteArray>{kLogin, smsPage("12")}
                                << QByteArray("Te quedan 12 SMS en Danet") << QByteArray("Te quedan 12 SMS en Danet")
                                << info << 0 << 0;
        QTest::newRow("points, blanks around")
            << true << QList<QByteArray>{kLogin, smsPage(" 8 ")} << QByteArray("Te quedan 8 SMS en Danet")
            << QByteArray("Te quedan 8 SMS en Danet") << info << 0 << 0;
        // The figure as the page gives it, not read again as a number.
        QTest::newRow("points, leading zero")
            << true << QList<QByteArray>{kLogin, smsPage(" 08 ")} << QByteArray("Te quedan 08 SMS en Danet")
            << QByteArray("Te quedan 08 SMS en Danet") << info << 0 << 0;
        QTest::newRow("points, none left")
            << true << QList<QByteArray>{kLogin, smsPage("0")} << QByteArray("Te quedan 0 SMS en Danet")
            << QByteArray("Te quedan 0 SMS en Danet") << info << 0 << 0;
        QTest::newRow("points, not a number")
            << true << QList<QByteArray>{kLogin, smsPage("muchos")} << unreadable << unreadable << info << 0 << 0;
        QTest::newRow("points, no marker") << true << QList<QByteArray>{kLogin, HttpAnswer("<p>Entra primero</p>")}
                                           << unreadable << unreadable << info << 0 << 0;
    }

    void outcomes() {
        QFETCH(bool, points);
        QFETCH(QList<QByteArray>, pages);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, box);
        QFETCH(int, icon);
        QFETCH(int, sent);
        QFETCH(int, notSent);
        DanetRig rig;
        if (points)
            rig.points();
        else
            rig.send();
        rig.run(pages);
        QCOMPARE(rig.exchanges(), pages.size());
        QVERIFY(!rig.running());
        QCOMPARE(rig.engine.view().status, status);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, box);
        QCOMPARE(int(rig.lastBox().icon), icon);
        QCOMPARE(rig.engine.view().sent, sent);
        QCOMPARE(rig.engine.view().notSent, notSent);
    }

    // Reading stops once the answer is longer than 4850 characters: the picture must come before.
    void sendJudgedOnItsFirstPart_data() {
        QTest::addColumn<int>("position"); // where the picture's name begins in the body
        QTest::addColumn<int>("sent");
        QTest::newRow("inside") << 4000 << 1;
        QTest::newRow("beyond") << 6000 << 0;
    }

    void sendJudgedOnItsFirstPart() {
        QFETCH(int, position);
        QFETCH(int, sent);
        DanetRig rig;
        rig.send();
        rig.answer(kLogin);
        const QByteArray page = HttpAnswer(QByteArray(position, ' ') + "ok_sms.gif" + QByteArray(3000, ' '));
        rig.answer(page, 1000);
        QVERIFY(rig.net.last()->aborted); // the rest of the page was never read
        QVERIFY(rig.engine.answer().size() > 4850);
        QVERIFY(rig.engine.answer().size() < page.size());
        QCOMPARE(rig.engine.view().sent, sent);
    }

    // The record keeps what earlier sends left (cookies, the send page and its body, the points page without
    // one); the login sets every field itself.
    void loginSetsEveryField() {
        DanetRig rig;
        rig.send();
        rig.run({kLogin, kSent});
        QCOMPARE(rig.engine.view().sent, 1);
        rig.points();
        rig.run({kLogin, smsPage("8")});
        QCOMPARE(rig.lastBox().text, QByteArray("Te quedan 8 SMS en Danet"));
        QVERIFY(rig.requests.last().contains("\r\nCookie: PHPSESSID=d1; danet_usuario=ana\r\n"));
        rig.send();
        QCOMPARE(rig.request(), loginRequest("usuari%5Fpassword=clave&usuari%5Fnom=ana").bytes());
        // The points page carries no body of the login.
        DanetRig points;
        points.points();
        points.answer(kLogin);
        QVERIFY(
            points.request().endsWith("Cookie: PHPSESSID=d1; danet_usuario=ana\r\nCache-control: no-cache\r\n\r\n"));
    }

    void credentialsCannotAddFormFields() {
        DanetRig rig;
        rig.setAccount("ana&usuari%5Fnom=otro", "a b&c=d\r\nX: 1");
        rig.send();
        QVERIFY(rig.request().endsWith("\r\n\r\nusuari%5Fpassword=a+b%26c%3Dd%0D%0AX:+1"
                                       "&usuari%5Fnom=ana%26usuari%255Fnom%3Dotro"));
    }

    void refusedConnection() {
        DanetRig rig;
        rig.send();
        rig.answer(kLogin);
        rig.refuse();
        QVERIFY(!rig.running());
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con www.danet.sim"));
    }

    void answersInChunks_data() {
        QTest::addColumn<int>("chunk");
        QTest::newRow("1") << 1;
        QTest::newRow("9") << 9;
    }

    void answersInChunks() {
        QFETCH(int, chunk);
        DanetRig rig;
        rig.points();
        rig.run({kLogin, smsPage(" 8 ")}, chunk);
        QCOMPARE(rig.lastBox().text, QByteArray("Te quedan 8 SMS en Danet"));
        DanetRig send;
        send.send();
        send.run({kLogin, kSent}, chunk);
        QCOMPARE(send.engine.view().sent, 1);
        QVERIFY(send.requests.at(1).contains("\r\nCookie: PHPSESSID=d1; danet_usuario=ana\r\n"));
    }

    void overRealSocketsInChunks() {
        SocketRig rig("Danet", "ana", "clave");
        rig.server.enqueue(kLogin, 13);
        rig.server.enqueue(kSent, 4);
        QVERIFY(rig.send("hola", "612345678"));
        QCOMPARE(rig.server.requests.size(), 2);
        QVERIFY(rig.server.requests.at(1).endsWith("numero=612345678&lenSSig=0&lenLSig=0&lenSysSig=0&msgCL=99"
                                                   "&mensaje=hola&enviar.x=30&enviar.y=16"));
        QCOMPARE(rig.engine.view().sent, 1);
    }

    void againstTheSimulator_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("sendBox");
        QTest::addColumn<int>("delivered");
        QTest::addColumn<QByteArray>("pointsBox"); // after the send

        const QByteArray sent = W("¡¡Mensaje enviado con éxito al servidor SMS!!");
        const QByteArray notSent = W("¡¡Mensaje NO enviado al servidor SMS!!");
        const QByteArray rejected = W("Nombre de usuario y/o contraseña no válidos");
        QTest::newRow("sent") << QByteArray("demo") << QByteArray("demo") << sent << 1
                              << QByteArray("Te quedan 9 SMS en Danet");
        // Delivered, but the picture comes after the first 4850 characters.
        QTest::newRow("long answer") << QByteArray("largo") << QByteArray("demo") << notSent << 1
                                     << QByteArray("Te quedan 9 SMS en Danet");
        QTest::newRow("none left") << QByteArray("vacio") << QByteArray("demo") << notSent << 0
                                   << QByteArray("Te quedan 0 SMS en Danet");
        QTest::newRow("wrong password") << QByteArray("demo") << QByteArray("mal") << rejected << 0 << rejected;
    }

    void againstTheSimulator() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, sendBox);
        QFETCH(int, delivered);
        QFETCH(QByteArray, pointsBox);
        SimRig rig("Danet", user, password);
        QVERIFY(rig.started);
        QVERIFY(rig.send(W("¿Qué tal? 50% & más"), "612345678"));
        QCOMPARE(rig.lastBox().text, sendBox);
        QCOMPARE(rig.sim.deliveries().size(), delivered);
        if (delivered)
            QCOMPARE(rig.sim.deliveries().first().message, W("¿Qué tal? 50% & más"));
        QVERIFY(rig.points());
        QCOMPARE(rig.lastBox().text, pointsBox);
    }
};

QTEST_GUILESS_MAIN(TestDanet)
#include "tst_danet.moc"
