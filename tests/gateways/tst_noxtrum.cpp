#include "gatewayrig.h"

#include "base/cp1252.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

const QByteArray kHost = "www.noxtrum.sim";

// A request to the site as the tables give it: the line, then what each step adds.
HttpRequestText Request(const QByteArray& line) {
    return HttpRequestText(line, kHost);
}
const QByteArray kRoot = "http://www.noxtrum.sim:8780";
const QByteArray kUser = "34600111222";
const QByteArray kVisitCookie = "JSESSIONID=nx7; NOXVISITA=1";

const QByteArray kVisit =
    HttpAnswer("<html><head><title>Noxtrum</title></head><body>" + QByteArray(900, ' ') + "</body></html>",
               {"Set-Cookie: JSESSIONID=nx7; Path=/", "Set-Cookie: NOXVISITA=1"});

// The login answer with the balance; it also sets a cookie the later requests leave alone.
QByteArray balancePage(const QByteArray& figure) {
    return HttpAnswer("<p>Hola</p><p>Te quedan <span class=\"txtSMS\">" + figure + "</span> SMS hoy</p>",
                      {"Set-Cookie: NOXLOGIN=ok"});
}

const QByteArray kNoneLeft = HttpAnswer("<p>No tienes mensajes acumulados. Realiza b&uacute;squedas para ganar "
                                        "m&aacute;s.</p>");
const QByteArray kLoginRefused = HttpAnswer("<p class=\"error\">ERROR DE LOGIN</p>");
const QByteArray kSent = HttpAnswer("<p>El mensaje se envi&oacute; correctamente.</p>");
const QByteArray kTextRefused = HttpAnswer("<p>Lo sentimos, su mensaje no ha podido ser enviado.</p>");
const QByteArray kSearchPage = HttpAnswer("<html><body>Resultados de la b&uacute;squeda</body></html>");

const QByteArray kNoBalance = W("Error al comprobar SMS restantes. Visita la web de Noxtrum para saber cuántos te "
                                "quedan");
const QByteArray kOddText = W(" Esto puede ocurrir porque haya escrito algún caracter \"raro\" como Ñ,{,&,~,etc\"");
const QByteArray kRejected = W("Nombre de usuario y/o contraseña no válidos");

QByteArray loginRequest() {
    HttpRequestText login = Request("POST /sms?accion=2 HTTP/1.1");
    login.cookie = kVisitCookie;
    login.body = "telefono=00" + kUser + "&clave=clave";
    return login.bytes();
}

QByteArray searchStatus(int batch, int search) {
    return W("Realizando búsquedas (") + QByteArray::number(batch) + "." + QByteArray::number(search) + ") ...";
}

struct NoxtrumRig : GatewayRig {
    NoxtrumRig() : GatewayRig("Noxtrum", kUser, "clave") {}

    // Checks one earning search: its status, its read threshold and its bytes with whatever word it drew.
    void expectSearch(int batch, int search) {
        QCOMPARE(engine.view().status, searchStatus(batch, search));
        QCOMPARE(engine.readLimit(), 1);
        HttpRequestText s = Request("POST /web/resultados.jsp HTTP/1.1");
        s.referer = kRoot + "/web/resultados.jsp";
        s.cookie = kVisitCookie;
        const QByteArray sent = request();
        const QByteArray body = sent.mid(sent.indexOf("\r\n\r\n") + 4);
        static const QRegularExpression form("^query=([a-y][aeiou]){1,3}[a-y]?&buscar=Encontrar&buscar=Encontrar$");
        QVERIFY2(form.match(QString::fromLatin1(body)).hasMatch(), body.constData());
        const QByteArray word = body.mid(6, body.indexOf('&') - 6);
        QVERIFY2(word.size() >= 3 && word.size() <= 6, word.constData());
        s.body = body;
        QCOMPARE(sent, s.bytes());
        answer(kSearchPage);
        QCOMPARE(engine.view().progress, running() ? 60 : 100); // the last search of a fruitless earning ends the send
    }

    void expectLogin(const QByteArray& page) {
        QCOMPARE(engine.view().status, QByteArray("Haciendo login..."));
        QCOMPARE(request(), loginRequest());
        answer(page);
    }
};

} // namespace

class TestNoxtrum : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsOfEachStep() {
        NoxtrumRig rig;
        // An earlier send leaves its cookie and Referer in the record: the visit goes without them.
        rig.send();
        rig.run({kVisit, balancePage("9"), kSent});
        QVERIFY(rig.requests.last().contains("\r\nReferer: " + kRoot + "/sms.jsp\r\nCookie: " + kVisitCookie));
        rig.engine.resetCounters();
        rig.fe.boxes.clear();
        const int earlier = rig.exchanges();
        rig.send(W("canción ñ"), "612345678");
        QCOMPARE(rig.engine.view().status, QByteArray("Obteniendo JSESSIONID..."));
        QCOMPARE(rig.engine.readLimit(), 500);
        QCOMPARE(rig.request(), Request("GET / HTTP/1.1").bytes());
        rig.answer(kVisit);
        QCOMPARE(rig.engine.view().progress, 20);

        QCOMPARE(rig.engine.view().status, QByteArray("Haciendo login..."));
        QCOMPARE(rig.engine.readLimit(), 0);
        QCOMPARE(rig.request(), loginRequest());
        rig.answer(balancePage("4"));
        QCOMPARE(rig.engine.view().progress, 40);

        QCOMPARE(rig.engine.view().status, QByteArray("Enviando SMS..."));
        QCOMPARE(rig.engine.readLimit(), 0);
        HttpRequestText send = Request("POST /sms_ok.jsp HTTP/1.1");
        send.referer = kRoot + "/sms.jsp";
        send.cookie = kVisitCookie; // the visit's cookie, not the login's
        send.body = "numeros=34612345678&textoSMS=cancion+%C3%B1&acepto=on&submit=Enviar+SMS";
        QCOMPARE(rig.request(), send.bytes());
        rig.answer(kSent);

        QVERIFY(!rig.running());
        QCOMPARE(rig.exchanges() - earlier, 3);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 3 SMS en Noxtrum"));
        QCOMPARE(rig.lastBox().icon, Frontend::Icon::Information);
        QCOMPARE(rig.engine.view().status, QByteArray("Mensaje Enviado :)Te quedan 3 SMS en Noxtrum"));
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.engine.view().progress, 100);
    }

    void outcomes_data() {
        QTest::addColumn<QByteArray>("login");
        QTest::addColumn<QByteArray>("sendPage");
        QTest::addColumn<int>("exchanges");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("sent");

        const QByteArray sentBox = W("¡¡Mensaje enviado con éxito al servidor SMS!!");
        const QByteArray failedBox = W("¡¡Mensaje NO enviado al servidor SMS!!");

        QTest::newRow("rejected login") << kLoginRefused << QByteArray() << 2 << kRejected << kRejected << 0;
        QTest::newRow("rejected login wins over a balance")
            << HttpAnswer("ERROR DE LOGIN <span class=\"txtSMS\">4</span>") << QByteArray() << 2 << kRejected
            << kRejected << 0;
        QTest::newRow("balance 4, sent") << balancePage("4") << kSent << 3
                                         << QByteArray("Mensaje Enviado :)Te quedan 3 SMS en Noxtrum")
                                         << sentBox + "Te quedan 3 SMS en Noxtrum" << 1;
        QTest::newRow("balance with blanks")
            << balancePage(" 12 ") << kSent << 3 << QByteArray("Mensaje Enviado :)Te quedan 11 SMS en Noxtrum")
            << sentBox + "Te quedan 11 SMS en Noxtrum" << 1;
        QTest::newRow("text refused") << balancePage("4") << kTextRefused << 3 << "Mensaje No Enviado :(" + kOddText
                                      << failedBox + kOddText << 0;
        QTest::newRow("sent wins over refused")
            << balancePage("4")
            << HttpAnswer("El mensaje se envi&oacute; correctamente. Lo sentimos, su mensaje no ha podido ser "
                          "enviado.")
            << 3 << QByteArray("Mensaje Enviado :)Te quedan 3 SMS en Noxtrum") << sentBox + "Te quedan 3 SMS en Noxtrum"
            << 1;
        QTest::newRow("neither: the balance before sending")
            << balancePage("4") << HttpAnswer("<p>Sesi&oacute;n caducada</p>") << 3
            << QByteArray("Mensaje No Enviado :(Te quedan 4 SMS en Noxtrum") << failedBox + "Te quedan 4 SMS en Noxtrum"
            << 0;
        // The send goes ahead; sent or not, the detail says the balance is unknown.
        QTest::newRow("balance not a number, sent")
            << balancePage("--") << kSent << 3 << "Mensaje Enviado :)" + kNoBalance << sentBox + kNoBalance << 1;
        QTest::newRow("no balance marker, neither")
            << HttpAnswer("<p>Bienvenido</p>") << HttpAnswer("") << 3 << "Mensaje No Enviado :(" + kNoBalance
            << failedBox + kNoBalance << 0;
    }

    void outcomes() {
        QFETCH(QByteArray, login);
        QFETCH(QByteArray, sendPage);
        QFETCH(int, exchanges);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, box);
        QFETCH(int, sent);
        NoxtrumRig rig;
        rig.send();
        rig.run({kVisit, login, sendPage});
        QCOMPARE(rig.exchanges(), exchanges);
        QVERIFY(!rig.running());
        QCOMPARE(rig.engine.view().status, status);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, box);
        QCOMPARE(rig.lastBox().icon, sent ? Frontend::Icon::Information : Frontend::Icon::Error);
        QCOMPARE(rig.engine.view().sent, sent);
        QCOMPARE(rig.engine.view().notSent, 1 - sent);
    }

    // A balance that cannot be read after a successful one does not report the old figure.
    void unreadableBalanceForgetsTheLastOne() {
        NoxtrumRig rig;
        rig.send();
        rig.run({kVisit, balancePage("9"), kSent});
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 8 SMS en Noxtrum"));
        rig.send();
        rig.run({kVisit, balancePage("x"), kSent});
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!") + kNoBalance);
    }

    // Visit and login only; no SMS left runs no searches.
    void pointsOnly_data() {
        QTest::addColumn<QByteArray>("login");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("7 left") << balancePage("7") << QByteArray("Te quedan 7 SMS en Noxtrum");
        QTest::newRow("none left") << kNoneLeft << QByteArray("Te quedan 0 SMS en Noxtrum");
        QTest::newRow("unreadable") << balancePage("") << kNoBalance;
    }

    void pointsOnly() {
        QFETCH(QByteArray, login);
        QFETCH(QByteArray, text);
        NoxtrumRig rig;
        rig.points();
        QCOMPARE(rig.request(), Request("GET / HTTP/1.1").bytes());
        rig.answer(kVisit);
        rig.expectLogin(login);
        QVERIFY(!rig.running());
        QCOMPARE(rig.exchanges(), 2);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, text);
        QCOMPARE(rig.lastBox().icon, Frontend::Icon::Information);
        QCOMPARE(rig.engine.view().status, text);
        QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
    }

    void pointsOnlyRejectedLogin() {
        NoxtrumRig rig;
        rig.points();
        rig.run({kVisit, kLoginRefused});
        QCOMPARE(rig.exchanges(), 2);
        QCOMPARE(rig.lastBox().text, kRejected);
        QCOMPARE(rig.engine.view().notSent, 1);
    }

    // No SMS left and none earned: five searches, a login, one more search, and the send ends without a request.
    // The search count survives into the next send, which starts its first batch where this one stopped.
    void earningThatEarnsNothing() {
        NoxtrumRig rig;
        rig.send();
        rig.answer(kVisit);
        rig.expectLogin(kNoneLeft);
        for (int i = 1; i <= 5; ++i)
            rig.expectSearch(0, i);
        rig.expectLogin(kNoneLeft);
        rig.expectSearch(1, 6);
        QVERIFY(!rig.running());
        QCOMPARE(rig.exchanges(), 9);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje NO enviado al servidor SMS!!Te quedan 0 SMS en Noxtrum"));
        QCOMPARE(rig.engine.view().status, QByteArray("Mensaje No Enviado :(Te quedan 0 SMS en Noxtrum"));
        QCOMPARE(rig.engine.view().notSent, 1);

        rig.send();
        rig.answer(kVisit);
        rig.expectLogin(kNoneLeft);
        rig.expectSearch(0, 7);
        rig.expectLogin(kNoneLeft);
        rig.expectSearch(1, 8);
        QVERIFY(!rig.running());
        QCOMPARE(rig.exchanges(), 9 + 5);
        QCOMPARE(rig.engine.view().notSent, 2);

        // A balance read starts the count afresh.
        rig.send();
        rig.run({kVisit, balancePage("2"), kSent});
        QCOMPARE(rig.engine.view().sent, 1);
        rig.send();
        rig.answer(kVisit);
        rig.expectLogin(kNoneLeft);
        rig.expectSearch(0, 1);
    }

    // The first batch earns an SMS: the next login reads it and the message goes out.
    void earningThatEarns() {
        NoxtrumRig rig;
        rig.send(W("¡Hola!"));
        rig.answer(kVisit);
        rig.expectLogin(kNoneLeft);
        for (int i = 1; i <= 5; ++i)
            rig.expectSearch(0, i);
        rig.expectLogin(balancePage("1"));
        QCOMPARE(rig.engine.view().status, QByteArray("Enviando SMS..."));
        QVERIFY(
            rig.request().endsWith("\r\n\r\nnumeros=34612345678&textoSMS=%C2%A1Hola%21&acepto=on&submit=Enviar+SMS"));
        rig.answer(kSent);
        QCOMPARE(rig.exchanges(), 9);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 0 SMS en Noxtrum"));
    }

    void messageInTheSendBody_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("canción loses its accent") << W("canción") << QByteArray("cancion");
        QTest::newRow("ñ as its UTF-8 escapes") << W("ñ") << QByteArray("%C3%B1");
        QTest::newRow("accented capitals become small") << W("ÁÉÍÓÚ áéíóú") << QByteArray("aeiou+aeiou");
        QTest::newRow("Ñ and ü are not in the map") << W("Ñü") << QByteArray("%C3%91%C3%BC");
        QTest::newRow("form characters") << QByteArray("a&b=c+d%") << QByteArray("a%26b%3Dc%2Bd%25");
        QTest::newRow("line break") << QByteArray("a\r\nb") << QByteArray("a%0D%0Ab");
    }

    void messageInTheSendBody() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, escaped);
        NoxtrumRig rig;
        rig.send(message);
        rig.run({kVisit, balancePage("4")});
        QVERIFY2(
            rig.request().endsWith("\r\n\r\nnumeros=34612345678&textoSMS=" + escaped + "&acepto=on&submit=Enviar+SMS"),
            rig.request().constData());
    }

    void credentialsCannotAddFormFields() {
        NoxtrumRig rig;
        rig.setAccount("34600&clave=x", "a b\r\nX-Evil: 1");
        rig.send();
        rig.answer(kVisit);
        QVERIFY2(rig.request().endsWith("\r\n\r\ntelefono=0034600%26clave%3Dx&clave=a+b%0D%0AX-Evil:+1"),
                 rig.request().constData());
    }

    void refusedConnection_data() {
        QTest::addColumn<QList<QByteArray>>("answered"); // pages before the refused exchange
        QTest::newRow("visit") << QList<QByteArray>{};
        QTest::newRow("login") << QList<QByteArray>{kVisit};
        QTest::newRow("send") << QList<QByteArray>{kVisit, balancePage("4")};
        QTest::newRow("search") << QList<QByteArray>{kVisit, kNoneLeft};
    }

    void refusedConnection() {
        QFETCH(QList<QByteArray>, answered);
        NoxtrumRig rig;
        rig.send();
        rig.run(answered);
        rig.refuse();
        QVERIFY(!rig.running());
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con www.noxtrum.sim"));
        QCOMPARE(rig.engine.view().notSent, 1);
    }

    // The visit stops reading past 500 characters and each search after its first piece.
    void readThresholds() {
        NoxtrumRig rig;
        rig.send();
        rig.answer(kVisit, 100);
        QCOMPARE(rig.engine.answer().size(), 600);
        rig.answer(kNoneLeft);
        rig.answer(kSearchPage, 1);
        QCOMPARE(rig.engine.answer(), QByteArray("HT"));
        QCOMPARE(rig.engine.view().status, searchStatus(0, 2));
    }

    void answersInChunks_data() {
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("1") << 1;
        QTest::newRow("7") << 7;
        QTest::newRow("64") << 64;
    }

    void answersInChunks() {
        QFETCH(int, chunkSize);
        NoxtrumRig rig;
        rig.send();
        QList<QByteArray> pages{kVisit, kNoneLeft};
        for (int i = 0; i < 5; ++i)
            pages << kSearchPage;
        pages << balancePage("1") << kSent;
        rig.run(pages, chunkSize);
        QCOMPARE(rig.requests.size(), 9);
        QVERIFY(rig.requests.at(8).contains("\r\nCookie: " + kVisitCookie + "\r\n"));
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 0 SMS en Noxtrum"));
    }

    // Real sockets, the answers arriving in small chunks, a search abandoned after its first piece.
    void overRealSocketsInChunks() {
        SocketRig rig("Noxtrum", kUser, "clave");
        rig.server.enqueue(kVisit, 9);
        rig.server.enqueue(kNoneLeft, 5);
        for (int i = 0; i < 5; ++i)
            rig.server.enqueue(kSearchPage, 3);
        rig.server.enqueue(balancePage("1"), 7);
        rig.server.enqueue(kSent, 4);
        QVERIFY(rig.send(W("canción"), "612345678"));
        QCOMPARE(rig.server.requests.size(), 9);
        QVERIFY(rig.server.requests.at(8).endsWith("numeros=34612345678&textoSMS=cancion&acepto=on&submit=Enviar+SMS"));
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.fe.boxes.last().text,
                 W("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 0 SMS en Noxtrum"));
    }
};

QTEST_GUILESS_MAIN(TestNoxtrum)
#include "tst_noxtrum.moc"
