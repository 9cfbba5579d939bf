#include "gatewayrig.h"

#include "base/cp1252.h"

#include <QtTest>

namespace {

const QByteArray kHost = "www.wowlg.sim";

// A request to the site as the tables give it: the line, then what each step adds.
HttpRequestText Request(const QByteArray& line) {
    return HttpRequestText(line, kHost);
}
const QByteArray kRoot = "http://www.wowlg.sim:8780";

// The login redirects to the main page and hands out the session.
QByteArray loginRedirect(const QList<QByteArray>& cookies = {"Set-Cookie: JSESSIONID=lg42; Path=/",
                                                             "Set-Cookie: WOWLG_ID=ana"}) {
    QByteArray a = "HTTP/1.0 302 Found\r\nLocation: " + kRoot + "/enjoy/main.jsp\r\n";
    for (const QByteArray& c : cookies)
        a += c + "\r\n";
    return a + "Content-Length: 0\r\n\r\n";
}

const QByteArray kLoginRefused = HttpAnswer("<script>alert('Usuario o contrase\xF1"
                                            "a incorrectos');history.back();</script>");
const QByteArray kSent = HttpAnswer("<script>alert('Tu mensaje ha sido enviado.');self.close();</script>");
const QByteArray kRefused = HttpAnswer("<script>alert('No tienes puntos suficientes');</script>");
const QByteArray kMaintenance =
    HttpAnswer(W("<p>Se están produciendo cambios en nuestros sistema. Disculpa las molestias.</p>"));

QByteArray history(const QByteArray& gold, const QByteArray& silver) {
    return HttpAnswer("<table><tr><td>Oro : " + gold + "</td></tr><tr><td>Plata : " + silver + "</td></tr></table>");
}

const QByteArray kBalance = "Te quedan 5 puntos de oro y 12 puntos de plata en LG Mobile";
const QByteArray kNoBalance = W(" Error al comprobar puntos. Visita la web de LG Mobile para saber cuántos te quedan");
const QByteArray kMaintenanceText = W("Se están produciendo cambios en la web de LG Mobile y el servicio de SMS está "
                                      "desactivado temporalmente.");
const QByteArray kSentStatus = W("¡¡Mensaje enviado con éxito al servidor SMS!! Obteniendo puntos restantes ...");
const QByteArray kNotSentStatus = W("¡¡Mensaje no enviado al servidor SMS!! Obteniendo puntos restantes ...");

QByteArray sendBody(const QByteArray& message, const QByteArray& number = "612345678") {
    return "menu=emoticon&category1=&category2=&sortType=2&searchType=0&searchKeyword=&seq=&parentSeq=&smsMessage=" +
           message + "&availableByte=70&recver_phone_num=" + number + "&recver_phone_num_real=" + number + "&msg0=";
}

struct WowlgRig : GatewayRig {
    WowlgRig() : GatewayRig("WOWLG", "ana", "clave") {}
};

} // namespace

class TestWowlg : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsOfEachStep() {
        WowlgRig rig;
        rig.send(W("¿Qué tal, María?"), "+34612345678");
        QCOMPARE(rig.engine.view().status, QByteArray("Haciendo login..."));
        QCOMPARE(rig.engine.readLimit(), 0);
        HttpRequestText login = Request("POST /general/pop_login_proc.jsp HTTP/1.0");
        login.referer = kRoot + "/general/login.jsp";
        login.body = "returl=&localurl=&caller=main&userid=ana&passwd=clave";
        QCOMPARE(rig.request(), login.bytes());
        rig.answer(loginRedirect());
        QCOMPARE(rig.engine.view().progress, 50);

        QCOMPARE(rig.engine.view().status, QByteArray("Enviando SMS..."));
        QCOMPARE(rig.engine.readLimit(), 0);
        HttpRequestText send = Request("POST /popup/popup_sms_send.jsp HTTP/1.0");
        send.referer = kRoot + "/enjoy/emoticon_main.jsp?menu=emoticon";
        send.cookie = "JSESSIONID=lg42; WOWLG_ID=ana";
        send.body = sendBody("%C2%BFQu%C3%A9+tal%2C+Mar%C3%ADa%3F");
        QCOMPARE(rig.request(), send.bytes());
        rig.answer(kSent);

        // The balance read keeps the status the send's answer wrote.
        QCOMPARE(rig.engine.view().status, kSentStatus);
        QCOMPARE(rig.engine.readLimit(), 0);
        HttpRequestText balance = Request("GET /enjoy/emoticon_history.jsp?menu=emoticon HTTP/1.0");
        balance.cookie = "JSESSIONID=lg42; WOWLG_ID=ana";
        QCOMPARE(rig.request(), balance.bytes());
        rig.answer(history("5", "12"));

        QVERIFY(!rig.running());
        QCOMPARE(rig.exchanges(), 3);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!") + kBalance);
        QCOMPARE(rig.lastBox().icon, Frontend::Icon::Information);
        QCOMPARE(rig.engine.view().status, "Mensaje Enviado :)" + kBalance);
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.engine.view().progress, 100);
    }

    void outcomes_data() {
        QTest::addColumn<QByteArray>("login");
        QTest::addColumn<QByteArray>("sendPage");
        QTest::addColumn<QByteArray>("balancePage");
        QTest::addColumn<int>("exchanges");
        QTest::addColumn<QByteArray>("statusWhileReading"); // the status of the balance read
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("sent");

        const QByteArray sentBox = W("¡¡Mensaje enviado con éxito al servidor SMS!!");
        const QByteArray failedBox = W("¡¡Mensaje NO enviado al servidor SMS!!");
        const QByteArray rejected = W("Nombre de usuario y/o contraseña no válidos");

        QTest::newRow("rejected login") << kLoginRefused << QByteArray() << QByteArray() << 1 << QByteArray()
                                        << rejected << rejected << 0;
        QTest::newRow("redirect named in the page")
            << HttpAnswer("<script>location.href='/enjoy/main.jsp';</script>") << kSent << history("5", "12") << 3
            << kSentStatus << "Mensaje Enviado :)" + kBalance << sentBox + kBalance << 1;
        QTest::newRow("both sentences count as sent")
            << loginRedirect()
            << HttpAnswer(W("Tu mensaje ha sido enviado. Se están produciendo cambios en nuestros sistema."))
            << history("5", "12") << 3 << kSentStatus << "Mensaje Enviado :)" + kBalance << sentBox + kBalance << 1;
        QTest::newRow("maintenance") << loginRedirect() << kMaintenance << history("5", "12") << 3 << kNotSentStatus
                                     << "Mensaje No Enviado :(" + kMaintenanceText + kBalance
                                     << failedBox + kMaintenanceText + kBalance << 0;
        QTest::newRow("send refused") << loginRedirect() << kRefused << history("0", "0") << 3 << kNotSentStatus
                                      << QByteArray("Mensaje No Enviado :(Te quedan 0 puntos de oro y 0 puntos de "
                                                    "plata en LG Mobile")
                                      << failedBox + "Te quedan 0 puntos de oro y 0 puntos de plata en LG Mobile" << 0;
        QTest::newRow("sent, balances unreadable")
            << loginRedirect() << kSent << HttpAnswer("<p>Identificate</p>") << 3 << kSentStatus
            << "Mensaje Enviado :)" + kNoBalance << sentBox + kNoBalance << 1;
        QTest::newRow("silver not a number") << loginRedirect() << kSent << history("5", "muchos") << 3 << kSentStatus
                                             << "Mensaje Enviado :)" + kNoBalance << sentBox + kNoBalance << 1;
        QTest::newRow("refused, balances unreadable")
            << loginRedirect() << kRefused << HttpAnswer("") << 3 << kNotSentStatus
            << "Mensaje No Enviado :(" + kNoBalance << failedBox + kNoBalance << 0;
        QTest::newRow("maintenance, balances unreadable")
            << loginRedirect() << kMaintenance << HttpAnswer("") << 3 << kNotSentStatus
            << "Mensaje No Enviado :(" + kMaintenanceText + kNoBalance << failedBox + kMaintenanceText + kNoBalance
            << 0;
    }

    void outcomes() {
        QFETCH(QByteArray, login);
        QFETCH(QByteArray, sendPage);
        QFETCH(QByteArray, balancePage);
        QFETCH(int, exchanges);
        QFETCH(QByteArray, statusWhileReading);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, box);
        QFETCH(int, sent);
        WowlgRig rig;
        rig.send();
        rig.run({login, sendPage});
        if (!statusWhileReading.isEmpty()) {
            QCOMPARE(rig.engine.view().status, statusWhileReading);
            QVERIFY(rig.request().startsWith("GET /enjoy/emoticon_history.jsp?menu=emoticon HTTP/1.0\r\n"));
        }
        rig.run({balancePage});
        QCOMPARE(rig.exchanges(), exchanges);
        QVERIFY(!rig.running());
        QCOMPARE(rig.engine.view().status, status);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, box);
        QCOMPARE(rig.lastBox().icon, sent ? Frontend::Icon::Information : Frontend::Icon::Error);
        QCOMPARE(rig.engine.view().sent, sent);
        QCOMPARE(rig.engine.view().notSent, 1 - sent);
    }

    // Login, then straight to the balances: two requests.
    void pointsOnly_data() {
        QTest::addColumn<QByteArray>("balancePage");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("5 gold, 12 silver") << history("5", "12") << kBalance;
        QTest::newRow("unreadable") << history("", "12") << kNoBalance;
    }

    void pointsOnly() {
        QFETCH(QByteArray, balancePage);
        QFETCH(QByteArray, text);
        WowlgRig rig;
        rig.points();
        QVERIFY(rig.request().startsWith("POST /general/pop_login_proc.jsp HTTP/1.0\r\n"));
        rig.answer(loginRedirect());
        QCOMPARE(rig.engine.view().status, QByteArray("Comprobando puntos..."));
        HttpRequestText balance = Request("GET /enjoy/emoticon_history.jsp?menu=emoticon HTTP/1.0");
        balance.cookie = "JSESSIONID=lg42; WOWLG_ID=ana";
        QCOMPARE(rig.request(), balance.bytes());
        rig.answer(balancePage);
        QVERIFY(!rig.running());
        QCOMPARE(rig.exchanges(), 2);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, text);
        QCOMPARE(rig.lastBox().icon, Frontend::Icon::Information);
        QCOMPARE(rig.engine.view().status, text);
        QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
    }

    void messageInTheSendBody_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("á as its UTF-8 escapes") << W("está") << QByteArray("est%C3%A1");
        QTest::newRow("ñ and Ñ") << W("Año ÑU") << QByteArray("A%C3%B1o+%C3%91U");
        QTest::newRow("form characters") << QByteArray("a&b=c+d%") << QByteArray("a%26b%3Dc%2Bd%25");
        QTest::newRow("line break") << QByteArray("hola\r\nadios") << QByteArray("hola%0D%0Aadios");
        QTest::newRow("kept as they are") << QByteArray("Ab9.@") << QByteArray("Ab9.@");
    }

    void messageInTheSendBody() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, escaped);
        WowlgRig rig;
        rig.send(message);
        rig.answer(loginRedirect());
        QVERIFY2(rig.request().endsWith("\r\n\r\n" + sendBody(escaped)), rig.request().constData());
    }

    void credentialsCannotAddFormFields() {
        WowlgRig rig;
        rig.setAccount("ana&passwd=x", "a b\r\nX-Evil: 1");
        rig.send();
        QVERIFY2(rig.request().endsWith("\r\n\r\nreturl=&localurl=&caller=main&userid=ana%26passwd%3Dx"
                                        "&passwd=a+b%0D%0AX-Evil:+1"),
                 rig.request().constData());
    }

    // The login starts without the cookies of an earlier send; a login that sets none sends none later.
    void noCookieOfAnEarlierSend() {
        WowlgRig rig;
        rig.send();
        rig.run({loginRedirect(), kSent, history("5", "12")});
        QCOMPARE(rig.engine.view().sent, 1);
        QVERIFY(rig.requests.last().contains("\r\nCookie: JSESSIONID=lg42; WOWLG_ID=ana\r\n"));
        rig.send();
        QVERIFY(!rig.request().contains("Cookie:"));
        rig.answer(loginRedirect({}));
        QVERIFY(!rig.request().contains("Cookie:"));
        rig.answer(kSent);
        QVERIFY(!rig.request().contains("Cookie:"));
    }

    void refusedConnection_data() {
        QTest::addColumn<int>("answered"); // exchanges answered before the refused one
        QTest::newRow("login") << 0;
        QTest::newRow("send") << 1;
        QTest::newRow("balance read") << 2;
    }

    void refusedConnection() {
        QFETCH(int, answered);
        WowlgRig rig;
        rig.send();
        rig.run(QList<QByteArray>{loginRedirect(), kSent}.mid(0, answered));
        rig.refuse();
        QVERIFY(!rig.running());
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con www.wowlg.sim"));
        QCOMPARE(rig.engine.view().notSent, 1);
    }

    void answersInChunks_data() {
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("1") << 1;
        QTest::newRow("7") << 7;
        QTest::newRow("60") << 60;
    }

    void answersInChunks() {
        QFETCH(int, chunkSize);
        WowlgRig rig;
        rig.send();
        rig.run({loginRedirect(), kSent, history("5", "12")}, chunkSize);
        QCOMPARE(rig.requests.size(), 3);
        QVERIFY(rig.requests.at(2).startsWith("GET /enjoy/emoticon_history.jsp?menu=emoticon HTTP/1.0\r\n"));
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!") + kBalance);
    }

    // Real sockets, the answers arriving in small chunks.
    void overRealSocketsInChunks() {
        SocketRig rig("WOWLG", "ana", "clave");
        rig.server.enqueue(loginRedirect(), 11);
        rig.server.enqueue(kSent, 5);
        rig.server.enqueue(history("5", "12"), 13);
        QVERIFY(rig.send(W("canción"), "612345678"));
        QCOMPARE(rig.server.requests.size(), 3);
        QVERIFY(rig.server.requests.at(1).endsWith(sendBody("canci%C3%B3n")));
        QVERIFY(rig.server.requests.at(2).contains("\r\nCookie: JSESSIONID=lg42; WOWLG_ID=ana\r\n"));
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.fe.boxes.last().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!") + kBalance);
    }
};

QTEST_GUILESS_MAIN(TestWowlg)
#include "tst_wowlg.moc"
