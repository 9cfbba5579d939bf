#include "gatewayrig.h"

#include "base/cp1252.h"
#include "settings/endpoints.h"

#include <QtTest>

namespace {

const QByteArray kLoginPath =
    "/login.jsp?url_root=http%3A%2F%2Fcomunidad.samsung.sim%2F&PAGE_MENU1=main&goPage=http%3A%2F"
    "%2Fcomunidad.samsung.sim%2Findex.jsp&id=pepe&password=clave&x=8&y=7";
const QByteArray kReferer = "http://comunidad.samsung.sim/funclub/community/sms/sms_send.jsp";
const QByteArray kSendNow = "&send=1&hour=16&minute=50&day=20&month=10&year=2002";

// Answer 1: the main host hands the two login values over to the community host. The rest of the page lies
// beyond what the step reads.
QByteArray loginPage(const QByteArray& id = "pepe", const QByteArray& password = "9f8e7d") {
    const QByteArray body = "<html><body onload=\"document.f.submit()\"><form name=\"f\" method=\"post\" "
                            "action=\"http://comunidad.samsung.sim/include/xt_login.jsp\">"
                            "<input type=\"hidden\" name=\"id\" value=\"" +
                            id + "\"><input type=\"hidden\" name=\"password\" value=\"" + password + "\"></form>" +
                            QByteArray(3000, ' ') + "</body></html>";
    return HttpAnswer(body, {"Set-Cookie: JSESSIONID=web1; Path=/", "Set-Cookie: SSO=t1; Domain=.samsung.sim"});
}

// Answer 2: the community host's login.
QByteArray communityLogin(const QByteArray& cookie = "Set-Cookie: CLUBSESSION=c42; Path=/") {
    QList<QByteArray> head;
    if (!cookie.isEmpty())
        head << cookie;
    return HttpAnswer("<script>location.href='/funclub/community/main.jsp';</script>", head);
}

QByteArray redirect(const QByteArray& location) {
    return "HTTP/1.0 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

const QByteArray kWrongLogin = redirect("http://comunidad.samsung.sim/index.jsp?errMsg=Tu+identificaci%F3n+es+"
                                        "incorrecta");
const QByteArray kBlocked = redirect("http://comunidad.samsung.sim/member/blockPW_passwd.jsp?id=pepe");

// Answer 3: the member page; the balance near its top, much more after it.
QByteArray memberPage(const QByteArray& points = "120") {
    QByteArray body = "<html><body><div class=\"perfil\">pepe";
    if (!points.isNull())
        body += "<br>Puntos: " + points + "</b>";
    body += "</div>" + QByteArray(6000, '.') + "</body></html>";
    return HttpAnswer(body);
}

const QByteArray kSentPage = HttpAnswer("<p>Tu mensaje SMS se ha enviado correctamente.</p>");
const QByteArray kRefusedPage = HttpAnswer("<p>No tienes puntos suficientes para enviar el mensaje.</p>");

const QByteArray kPointsError = W("Error al comprobar puntos. Visita la web de Samsung para saber cuántos te quedan");
const QByteArray kWrongText = W("Nombre de usuario y/o contraseña no válidos");
const QByteArray kBlockedText =
    W("Por motivos de seguridad, has de cambiar tu contraseña. Accede a la web del servidor "
      "pinchando en el link y sigue las instrucciones");
const QByteArray kSentBox = W("¡¡Mensaje enviado con éxito al servidor SMS!!");
const QByteArray kNotSentBox = W("¡¡Mensaje NO enviado al servidor SMS!!");

// The body of the send request for a message as it goes, after the map and the padding.
QByteArray sendBody(const QByteArray& field, int length, const QByteArray& sender = {},
                    const QByteArray& delivery = kSendNow) {
    return "&msgbox=" + field + "&valLength=" + QByteArray::number(length) + "&sendto=612345678&sendfrom=" + sender +
           delivery;
}

HttpRequestText requestText(const QByteArray& line, const QByteArray& host) {
    return HttpRequestText(line, host);
}

Endpoint endpoint(const QByteArray& host, const QByteArray& address, int port) {
    Endpoint e;
    e.host = host;
    e.address = address;
    e.port = port;
    return e;
}

QByteArray pluses(int n) {
    return QByteArray(n, '+');
}

// Samsung with both hosts on port 80, as on the real sites.
struct SamsungRig : GatewayRig {
    explicit SamsungRig(const QByteArray& user = "pepe", const QByteArray& password = "clave")
        : GatewayRig("Samsung", user, password) {
        for (const QString& section : {QStringLiteral("Samsung"), QStringLiteral("SamsungComunidad")}) {
            Endpoint e = engine.endpoints().get(section);
            e.port = 80;
            engine.endpoints().set(section, e);
        }
    }
    // The menu's options, and the sender kept in the settings file.
    void askSender(bool on) { engine.setServiceOption("MenuConfigurarRemitenteSamsung", on); }
    void offerSchedule(bool on) { engine.setServiceOption("MenuProgramarSamsung", on); }
    QByteArray storedSender() const { return engine.profile().serviceSettings.text("Samsung", "Remite"); }
    void storeSender(const QByteArray& sender) {
        engine.profile().serviceSettings.setText("Samsung", "Remite", sender);
    }
    // The first three exchanges of a send that gets as far as the send request.
    void upToTheSend(const QByteArray& points = "120") { run({loginPage(), communityLogin(), memberPage(points)}); }
    QByteArray sendRequestBody() { return request().mid(request().indexOf("\r\n\r\n") + 4); }
};

} // namespace

class TestSamsung : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsOfEachStep() {
        SamsungRig rig;
        rig.send("hola");
        QCOMPARE(rig.engine.view().status, QByteArray("Haciendo login..."));
        QCOMPARE(rig.engine.readLimit(), 900);
        QCOMPARE(rig.request(), requestText("GET " + kLoginPath + " HTTP/1.1", "www.samsung.sim").bytes());
        rig.answer(loginPage());

        QCOMPARE(rig.engine.view().status, QByteArray("Haciendo login..."));
        QCOMPARE(rig.engine.readLimit(), 1000);
        HttpRequestText login = requestText("POST /include/xt_login.jsp HTTP/1.0", "comunidad.samsung.sim");
        login.cookie = "JSESSIONID=web1; SSO=t1";
        login.body = "id=pepe&password=9f8e7d";
        QCOMPARE(rig.request(), login.bytes());
        rig.answer(communityLogin());
        QCOMPARE(rig.engine.view().progress, 50);

        QCOMPARE(rig.engine.view().status, QByteArray("Leyendo puntos..."));
        QCOMPARE(rig.engine.readLimit(), 2700);
        HttpRequestText points = requestText("GET /funclub/community/main.jsp HTTP/1.0", "comunidad.samsung.sim");
        points.cookie = "CLUBSESSION=c42";
        QCOMPARE(rig.request(), points.bytes());
        rig.answer(memberPage("120"));
        QCOMPARE(rig.engine.view().progress, 66);

        QCOMPARE(rig.engine.view().status, QByteArray("Enviando..."));
        QCOMPARE(rig.engine.readLimit(), 0);
        HttpRequestText send =
            requestText("POST /funclub/community/sms/xt_sms_send.jsp HTTP/1.0", "comunidad.samsung.sim");
        send.referer = kReferer;
        send.cookie = "CLUBSESSION=c42";
        send.body = sendBody("hola" + pluses(155), 4);
        QCOMPARE(rig.request(), send.bytes());
        QList<SendOutcome> outcomes;
        connect(&rig.engine, &SmsEngine::sendFinished, &rig.engine, [&](const SendOutcome& o) { outcomes << o; });
        rig.answer(kSentPage);

        QCOMPARE(rig.exchanges(), 4);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, kSentBox + "Te quedan 110 puntos en Samsung");
        QCOMPARE(rig.engine.view().status, QByteArray("Mensaje Enviado :)Te quedan 110 puntos en Samsung"));
        QCOMPARE(rig.engine.view().sent, 1);
        // The balance after the send is the credit the outcome reports.
        QCOMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes.first().credit, QByteArray("Te quedan 110 puntos en Samsung"));
    }

    // Both hosts come from the endpoint directory: the addresses connected to, the Host headers, and the
    // community host named inside the login address.
    void hostsFromTheEndpointDirectory() {
        SamsungRig rig;
        rig.engine.endpoints().set(QStringLiteral("Samsung"), endpoint("web.example", "10.0.0.1", 80));
        rig.engine.endpoints().set(QStringLiteral("SamsungComunidad"), endpoint("club.example", "10.0.0.2", 8081));
        rig.send();
        QCOMPARE(rig.net.last()->host, QByteArray("10.0.0.1"));
        QCOMPARE(rig.net.last()->port, quint16(80));
        QVERIFY(rig.request().startsWith("GET /login.jsp?url_root=http%3A%2F%2Fclub.example%2F&PAGE_MENU1=main&"
                                         "goPage=http%3A%2F%2Fclub.example%2Findex.jsp&id=pepe&"));
        QVERIFY(rig.request().contains("\r\nHost: web.example\r\n"));
        rig.run({loginPage(), communityLogin(), memberPage()});
        QCOMPARE(rig.net.last()->host, QByteArray("10.0.0.2"));
        QCOMPARE(rig.net.last()->port, quint16(8081));
        QVERIFY(rig.request().contains("\r\nHost: club.example\r\nConnection: Close\r\n"
                                       "Referer: http://club.example:8081/funclub/community/sms/sms_send.jsp\r\n"));
    }

    void outcomes_data() {
        QTest::addColumn<QByteArray>("community");
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QByteArray>("sendPage");
        QTest::addColumn<int>("exchanges");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("sent");

        QTest::newRow("wrong user or password")
            << kWrongLogin << QByteArray() << QByteArray() << 2 << kWrongText << kWrongText << 0;
        QTest::newRow("password change demanded")
            << kBlocked << QByteArray() << QByteArray() << 2 << kBlockedText << kBlockedText << 0;
        QTest::newRow("sent: 120 points become 110") << communityLogin() << memberPage("120") << kSentPage << 4
                                                     << QByteArray("Mensaje Enviado :)Te quedan 110 puntos en Samsung")
                                                     << kSentBox + "Te quedan 110 puntos en Samsung" << 1;
        QTest::newRow("refused: the balance before the attempt")
            << communityLogin() << memberPage("120") << kRefusedPage << 4
            << QByteArray("Mensaje No Enviado :(Te quedan 120 puntos en Samsung")
            << kNotSentBox + "Te quedan 120 puntos en Samsung" << 0;
        QTest::newRow("no balance on the page: sent all the same")
            << communityLogin() << memberPage(QByteArray()) << kSentPage << 4 << "Mensaje Enviado :)" + kPointsError
            << kSentBox + kPointsError << 1;
        QTest::newRow("balance not a number, refused")
            << communityLogin() << memberPage("muchos") << kRefusedPage << 4 << "Mensaje No Enviado :(" + kPointsError
            << kNotSentBox + kPointsError << 0;
        QTest::newRow("empty answer to the send") << communityLogin() << memberPage("30") << QByteArray("") << 4
                                                  << QByteArray("Mensaje No Enviado :(Te quedan 30 puntos en Samsung")
                                                  << kNotSentBox + "Te quedan 30 puntos en Samsung" << 0;
    }

    void outcomes() {
        QFETCH(QByteArray, community);
        QFETCH(QByteArray, member);
        QFETCH(QByteArray, sendPage);
        QFETCH(int, exchanges);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, box);
        QFETCH(int, sent);
        SamsungRig rig;
        rig.send();
        rig.run({loginPage(), community, member, sendPage});
        QCOMPARE(rig.exchanges(), exchanges);
        QVERIFY(!rig.running());
        QCOMPARE(rig.engine.view().status, status);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, box);
        QCOMPARE(rig.lastBox().icon, sent ? Frontend::Icon::Information : Frontend::Icon::Error);
        QCOMPARE(rig.engine.view().sent, sent);
        QCOMPARE(rig.engine.view().notSent, 1 - sent);
    }

    void pointsOnly_data() {
        QTest::addColumn<QByteArray>("points");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("balance") << QByteArray("120") << QByteArray("Te quedan 120 puntos en Samsung");
        QTest::newRow("no balance") << QByteArray() << kPointsError;
    }

    // Three exchanges, then an information box; nothing is sent or counted.
    void pointsOnly() {
        QFETCH(QByteArray, points);
        QFETCH(QByteArray, text);
        SamsungRig rig;
        rig.offerSchedule(true);
        rig.askSender(true);
        rig.points();
        rig.run({loginPage(), communityLogin(), memberPage(points), kSentPage});
        QCOMPARE(rig.exchanges(), 3);
        QVERIFY(!rig.running());
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, text);
        QCOMPARE(rig.lastBox().icon, Frontend::Icon::Information);
        QCOMPARE(rig.engine.view().status, text);
        QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
        QCOMPARE(rig.fe.scheduleAsked, 0);
        QVERIFY(rig.fe.inputBoxes.isEmpty());
    }

    // The message field: the map, then blanks (as "+") up to 159 characters counted before the map.
    void messageField_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("160 characters: no padding") << QByteArray(160, 'a') << QByteArray(160, 'a');
        QTest::newRow("159 characters: no padding") << QByteArray(159, 'a') << QByteArray(159, 'a');
        QTest::newRow("10 characters get 149") << QByteArray("abcdefghij") << "abcdefghij" + pluses(149);
        QTest::newRow("blank and plus sign") << QByteArray("a b+c") << "a+b%2bc" + pluses(154);
        QTest::newRow("eñe and capital accent") << W("Año 5+5") << "A}o+5%2b5" + pluses(152);
        QTest::newRow("marks, ampersand, euro") << W("¿Qué & €?") << "?Que+%26+e?" + pluses(150);
        QTest::newRow("brackets") << W("[Ñ]{ñ}") << QByteArray("(])(})") + pluses(153);
        QTest::newRow("accents") << W("´Á`") << QByteArray("'a'") + pluses(156);
    }

    void messageField() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, field);
        SamsungRig rig;
        rig.send(message);
        rig.upToTheSend();
        QCOMPARE(rig.sendRequestBody(), sendBody(field, int(message.size())));
    }

    void sender_data() {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<QByteArray>>("typed"); // the input box's answers; empty = cancelled
        QTest::addColumn<QByteArray>("sendfrom");     // null: no send request
        QTest::addColumn<QByteArray>("storedAfter");

        QTest::newRow("not asked: the stored sender")
            << false << QByteArray("Pepe") << QList<QByteArray>() << QByteArray("Pepe") << QByteArray("Pepe");
        QTest::newRow("asked and accepted") << true << QByteArray("Pepe") << QList<QByteArray>{"Pepe Luis"}
                                            << QByteArray("Pepe+Luis") << QByteArray("Pepe Luis");
        QTest::newRow("asked and emptied")
            << true << QByteArray("Pepe") << QList<QByteArray>{""} << QByteArray("") << QByteArray("");
        QTest::newRow("cannot add form fields")
            << true << QByteArray() << QList<QByteArray>{"a&send=0\r\nX: y"} << QByteArray("a%26send%3D0%0D%0AX:+y")
            << QByteArray("a&send=0\r\nX: y");
        QTest::newRow("cancelled") << true << QByteArray("Pepe") << QList<QByteArray>() << QByteArray()
                                   << QByteArray("Pepe");
    }

    void sender() {
        QFETCH(bool, ask);
        QFETCH(QByteArray, stored);
        QFETCH(QList<QByteArray>, typed);
        QFETCH(QByteArray, sendfrom);
        QFETCH(QByteArray, storedAfter);
        SamsungRig rig;
        rig.askSender(ask);
        rig.storeSender(stored);
        rig.fe.inputs = typed;
        rig.send("hola");
        rig.upToTheSend();

        QCOMPARE(rig.fe.inputBoxes.size(), ask ? 1 : 0);
        if (ask) {
            QCOMPARE(rig.fe.inputBoxes.first().caption, W("Configuración del remitente"));
            QCOMPARE(rig.fe.inputBoxes.first().prompt,
                     W("Escribe el remitente. Advertencia: Si el destinatario contesta al SMS usando la opción "
                       "\"responder\", es posible que el SMS de respuesta se pierda."));
            QCOMPARE(rig.fe.inputBoxes.first().proposed, stored);
        }
        // The sender kept for the next send; the one this send used is in its body below.
        QCOMPARE(rig.storedSender(), storedAfter);
        if (sendfrom.isNull()) {
            // Stopped as "Parar" does: no send request, nothing reported or counted.
            QCOMPARE(rig.exchanges(), 3);
            QVERIFY(!rig.running());
            QVERIFY(rig.engine.view().enviarEnabled);
            QCOMPARE(rig.engine.view().status, SmsEngine::idleText());
            QVERIFY(rig.fe.boxes.isEmpty());
            QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
            return;
        }
        QCOMPARE(rig.exchanges(), 4);
        QCOMPARE(rig.sendRequestBody(), sendBody("hola" + pluses(155), 4, sendfrom));
    }

    void schedule_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QByteArray>("hour");
        QTest::addColumn<QByteArray>("minute");
        QTest::addColumn<QByteArray>("delivery"); // null: no send request
        const int year = QDate::currentDate().year();
        QTest::newRow("5 March, 09:30") << int(Frontend::ScheduleAnswer::At) << QDate(year, 3, 5) << QByteArray("09")
                                        << QByteArray("30")
                                        << "&send=0&hour=09&minute=30&day=05&month=03&year=" + QByteArray::number(year);
        QTest::newRow("31 December, 23:55")
            << int(Frontend::ScheduleAnswer::At) << QDate(2031, 12, 31) << QByteArray("23") << QByteArray("55")
            << QByteArray("&send=0&hour=23&minute=55&day=31&month=12&year=2031");
        QTest::newRow("send now") << int(Frontend::ScheduleAnswer::Now) << QDate() << QByteArray() << QByteArray()
                                  << kSendNow;
        QTest::newRow("cancelled") << int(Frontend::ScheduleAnswer::Cancelled) << QDate() << QByteArray()
                                   << QByteArray() << QByteArray();
    }

    void schedule() {
        QFETCH(int, answer);
        QFETCH(QDate, date);
        QFETCH(QByteArray, hour);
        QFETCH(QByteArray, minute);
        QFETCH(QByteArray, delivery);
        SamsungRig rig;
        rig.offerSchedule(true);
        rig.askSender(true);
        rig.fe.inputs = {"Ana"};
        rig.fe.schedules = {{Frontend::ScheduleAnswer(answer), date, hour, minute}};
        rig.send("hola");
        rig.upToTheSend();
        QCOMPARE(rig.fe.scheduleAsked, 1);
        if (delivery.isNull()) {
            QCOMPARE(rig.exchanges(), 3);
            QVERIFY(rig.fe.inputBoxes.isEmpty()); // the sender comes after the window
            QVERIFY(!rig.running());
            QVERIFY(rig.engine.view().enviarEnabled);
            QVERIFY(rig.fe.boxes.isEmpty());
            QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
            return;
        }
        QCOMPARE(rig.fe.inputBoxes.size(), 1);
        QCOMPARE(rig.sendRequestBody(), sendBody("hola" + pluses(155), 4, "Ana", delivery));
        rig.answer(kSentPage);
        QCOMPARE(rig.engine.view().sent, 1);
    }

    void scheduleWindowOnlyWhenChosen() {
        SamsungRig rig;
        rig.send();
        rig.upToTheSend();
        QCOMPARE(rig.fe.scheduleAsked, 0);
        QVERIFY(rig.sendRequestBody().endsWith(kSendNow));
    }

    // The window comes back with the last time chosen, and with today as the day every time, as the window itself
    // shows it: a day chosen earlier may be past by the next send.
    void lastTimeOfferedAgainWithToday() {
        SamsungRig rig;
        rig.offerSchedule(true);
        const QDate day = QDate::currentDate().addDays(3);
        rig.fe.schedules = {{Frontend::ScheduleAnswer::At, day, "07", "15"},
                            {Frontend::ScheduleAnswer::Now, QDate(), {}, {}}};
        rig.send();
        QCOMPARE(rig.fe.scheduleOffered.date, QDate()); // not shown yet
        rig.run({loginPage(), communityLogin(), memberPage(), kSentPage});
        QCOMPARE(rig.fe.scheduleOffered.date, QDate::currentDate());
        QCOMPARE(rig.fe.scheduleOffered.hour, QByteArray("00"));
        rig.send();
        rig.run({loginPage(), communityLogin(), memberPage(), kSentPage});
        QCOMPARE(rig.fe.scheduleOffered.date, QDate::currentDate());
        QCOMPARE(rig.fe.scheduleOffered.hour, QByteArray("07"));
        QCOMPARE(rig.fe.scheduleOffered.minute, QByteArray("15"));
        // "Enviar Ahora" after a scheduled send goes with the send-now values again.
        QVERIFY(rig.requests.last().endsWith(kSendNow));
    }

    void credentialsCannotBreakTheRequestLine() {
        SamsungRig rig("pe pe&x=1", "a%b\r\nX: 1");
        rig.send();
        QVERIFY(rig.request().startsWith("GET /login.jsp?url_root="));
        QVERIFY2(rig.request().contains("&id=pe+pe%26x%3D1&password=a%25b%0D%0AX:+1&x=8&y=7 HTTP/1.1\r\n"),
                 rig.request().constData());
    }

    // What the main host hands over goes back as it wrote it.
    void handedOverValuesAsRead() {
        SamsungRig rig;
        rig.send();
        rig.answer(loginPage("pe+pe", "a%2Fb=="));
        QVERIFY(rig.request().endsWith("\r\n\r\nid=pe+pe&password=a%2Fb=="));
    }

    // Nothing of an earlier send or of the previous step leaks into a request.
    void noFieldLeaks() {
        SamsungRig rig;
        // An earlier send leaves its cookie, Referer and body in the record.
        rig.send();
        rig.run({loginPage(), communityLogin(), memberPage(), kSentPage});
        QCOMPARE(rig.engine.view().sent, 1);
        QVERIFY(rig.requests.last().contains("\r\nReferer: " + kReferer + "\r\nCookie: CLUBSESSION=c42\r\n"));
        rig.send();
        QCOMPARE(rig.request(), requestText("GET " + kLoginPath + " HTTP/1.1", "www.samsung.sim").bytes());
        rig.answer(loginPage());
        rig.answer(communityLogin(QByteArray())); // an answer without cookies leaves none
        HttpRequestText points = requestText("GET /funclub/community/main.jsp HTTP/1.0", "comunidad.samsung.sim");
        QCOMPARE(rig.request(), points.bytes());
    }

    void refusedConnection_data() {
        QTest::addColumn<int>("failingStep");
        QTest::addColumn<QByteArray>("host");
        QTest::newRow("main host") << 1 << QByteArray("www.samsung.sim");
        QTest::newRow("community host") << 3 << QByteArray("comunidad.samsung.sim");
    }

    void refusedConnection() {
        QFETCH(int, failingStep);
        QFETCH(QByteArray, host);
        SamsungRig rig;
        rig.send();
        const QList<QByteArray> pages{loginPage(), communityLogin()};
        for (int i = 1; i < failingStep; ++i)
            rig.answer(pages.at(i - 1));
        rig.refuse();
        QCOMPARE(rig.lastBox().text, kNotSentBox + " Error al conectar con " + host);
        QCOMPARE(rig.engine.view().notSent, 1);
    }

    void serviceAddress_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("with an account") << QByteArray("pepe") << QByteArray("clave")
                                         << "http://www.samsung.sim" + kLoginPath;
        QTest::newRow("without a password")
            << QByteArray("pepe") << QByteArray() << QByteArray("http://www.samsung.sim/esp/index.jsp");
        QTest::newRow("without an account")
            << QByteArray() << QByteArray() << QByteArray("http://www.samsung.sim/esp/index.jsp");
    }

    void serviceAddress() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, url);
        SamsungRig rig(user, password);
        // What a click on the service name opens.
        QCOMPARE(rig.engine.serviceUrl(), url);
    }

    // The answers arriving in awkward chunks, each page longer than its step reads.
    void answersInChunks_data() {
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("1") << 1;
        QTest::newRow("7") << 7;
        QTest::newRow("899") << 899;
        QTest::newRow("2701") << 2701;
    }

    void answersInChunks() {
        QFETCH(int, chunkSize);
        SamsungRig rig;
        rig.send();
        rig.run({loginPage(), communityLogin(), memberPage("120"), kSentPage}, chunkSize);
        QCOMPARE(rig.requests.size(), 4);
        QVERIFY(rig.requests.at(1).endsWith("id=pepe&password=9f8e7d"));
        QCOMPARE(rig.lastBox().text, kSentBox + "Te quedan 110 puntos en Samsung");
    }

    // Real sockets, the answers arriving in small chunks.
    void overRealSocketsInChunks() {
        SocketRig rig("Samsung", "pepe", "clave");
        rig.engine.profile().serviceSettings.setText("Samsung", "Remite", "Pepe");
        rig.server.enqueue(loginPage(), 13);
        rig.server.enqueue(communityLogin(), 5);
        rig.server.enqueue(memberPage("120"), 101);
        rig.server.enqueue(kSentPage, 3);
        QVERIFY(rig.send(W("Año nuevo"), "+34612345678"));
        QCOMPARE(rig.server.requests.size(), 4);
        QVERIFY(rig.server.requests.at(0).startsWith("GET /login.jsp?url_root=http%3A%2F%2Fcomunidad.samsung.sim"));
        QVERIFY(rig.server.requests.at(3).endsWith("&msgbox=A}o+nuevo" + pluses(150) +
                                                   "&valLength=9&sendto=612345678&sendfrom=Pepe" + kSendNow));
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.fe.boxes.last().text, kSentBox + "Te quedan 110 puntos en Samsung");
    }
};

QTEST_GUILESS_MAIN(TestSamsung)
#include "tst_samsung.moc"
