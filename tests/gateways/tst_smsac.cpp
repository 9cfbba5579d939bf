#include "gatewayrig.h"
#include "simrig.h"

#include "codepicture.h"

#include "base/cp1252.h"

#include <QtTest>

namespace {

const QByteArray kHost = "www.smsac.sim";
// The delimiter line of the multipart body: 29 hyphens, two more than the boundary in the header.
const QByteArray kDelimiter = QByteArray(29, '-') + "265001916915724";

QByteArray redirect(const QByteArray& location, const QList<QByteArray>& cookies = {}) {
    QByteArray a = "HTTP/1.1 302 Found\r\nServer: Microsoft-IIS/6.0\r\n";
    for (const QByteArray& c : cookies)
        a += "Set-Cookie: " + c + "\r\n";
    if (!location.isNull())
        a += "Location: " + location + "\r\n";
    return a + "Content-Length: 0\r\n\r\n";
}

const QByteArray kLogin = redirect("/HomePage/Default.aspx", {"ASP.NET_SessionId=s1; path=/", ".ASPXAUTH=A1; path=/"});
const QByteArray kHome =
    HttpAnswer("<h1>Welcome back</h1><iframe id=\"sendsms\" src=\"/SendSMS/divHomepage.aspx?uid=77\" "
               "width=\"420\"></iframe>",
               {"Set-Cookie: .ASPXAUTH=A2; path=/", "Set-Cookie: SMSacLang=es; path=/"});
const QByteArray kFrame = HttpAnswer("<form name=\"Form1\" method=\"post\" action=\"divHomepage.aspx?uid=77\" "
                                     "id=\"Form1\"><input type=\"hidden\" name=\"__VIEWSTATE\" value=\"dDw+/x=\" />");
const QByteArray kPosted = redirect("/SendSMS/SMSSent.aspx?id=9");
const QByteArray kSent = HttpAnswer("<p class=\"ok\">Message Sent</p>");
const QByteArray kUnclear = W("¡No se pudo saber si el SMS se envió o no. Accede al historial de envíos de la web de "
                              "SMS.ac para asegurarte");

// The multipart body of the post, line by line.
QByteArray postBody(const QByteArray& viewState, const QByteArray& number, const QByteArray& message) {
    return kDelimiter + "\r\n" + "Content-Disposition: form-data; name=\"__VIEWSTATE\"\r\n" + "\r\n" + viewState +
           "\r\n" + kDelimiter + "\r\n" + "Content-Disposition: form-data; name=\"ToU\"\r\n" + "\r\n" + number +
           "\r\n" + kDelimiter + "\r\n" + "Content-Disposition: form-data; name=\"MessageBox\"\r\n" + "\r\n" + message +
           "\r\n" + kDelimiter + "\r\n" + "Content-Disposition: form-data; name=\"Send\"\r\n" + "\r\n" +
           "  Send Now  \r\n" + kDelimiter + "--\r\n";
}

QByteArray requestLine(const QByteArray& request) {
    return request.left(request.indexOf("\r\n"));
}

struct SmsAcRig : GatewayRig {
    SmsAcRig() : GatewayRig("SMS.ac", "ana", "clave") {}
};

} // namespace

class TestSmsAc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsOfEachStep() {
        SmsAcRig rig;
        const QByteArray message = W("Qué tal?\r\n& adiós 100%");
        rig.send(message, "612345678");

        HttpRequestText login{"POST /Login/Login.aspx?Referer=newprofile HTTP/1.0", kHost};
        login.body = "__EVENTTARGET=&__EVENTARGUMENT=&LoginControl%3ALoginUserId=ana&LoginControl%3Aloginpassword="
                     "clave&LoginControl%3AbtnSignIn=Sign+in";
        QCOMPARE(rig.engine.view().status, QByteArray("Haciendo login"));
        QCOMPARE(rig.engine.readLimit(), 1000);
        QCOMPARE(rig.request(), login.bytes());
        rig.answer(kLogin);
        QCOMPARE(rig.engine.view().progress, 20);

        HttpRequestText home{"GET /HomePage/Default.aspx HTTP/1.0", kHost};
        home.cookie = "ASP.NET_SessionId=s1; .ASPXAUTH=A1";
        QCOMPARE(rig.engine.view().status, QByteArray("Obteniendo WEB de acceso..."));
        QCOMPARE(rig.engine.readLimit(), 30000);
        QCOMPARE(rig.request(), home.bytes());
        rig.answer(kHome);
        QCOMPARE(rig.engine.view().progress, 40);

        // From here on the cookies of the home page.
        HttpRequestText frame{"GET /SendSMS/divHomepage.aspx?uid=77 HTTP/1.0", kHost};
        frame.cookie = ".ASPXAUTH=A2; SMSacLang=es";
        QCOMPARE(rig.engine.view().status, QByteArray("Leyendo __VIEWSTATE..."));
        QCOMPARE(rig.engine.readLimit(), 5300);
        QCOMPARE(rig.request(), frame.bytes());
        rig.answer(kFrame);
        QCOMPARE(rig.engine.view().progress, 60);

        // The message travels as typed: accents, "&", "%" and the line break unchanged.
        HttpRequestText post{"POST /SendSMS/divHomepage.aspx?uid=77 HTTP/1.0", kHost};
        post.cookie = ".ASPXAUTH=A2; SMSacLang=es";
        post.multipart = true;
        post.body = postBody("dDw+/x=", "34612345678", message);
        QCOMPARE(rig.engine.view().status, QByteArray("Enviando SMS..."));
        QCOMPARE(rig.engine.readLimit(), 0);
        QCOMPARE(rig.request(), post.bytes());
        QVERIFY(!rig.record().Multipart);
        rig.answer(kPosted);
        QCOMPARE(rig.engine.view().progress, 80);

        HttpRequestText verdict{"GET /SendSMS/SMSSent.aspx?id=9 HTTP/1.0", kHost};
        verdict.cookie = ".ASPXAUTH=A2; SMSacLang=es";
        QCOMPARE(rig.engine.view().status, W("Comprobando envío..."));
        QCOMPARE(rig.engine.readLimit(), 0);
        QCOMPARE(rig.request(), verdict.bytes());
        rig.answer(kSent);

        QVERIFY(!rig.running());
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!"));
        QCOMPARE(rig.lastBox().icon, Frontend::Icon::Information);
        QCOMPARE(rig.engine.view().status, QByteArray("Mensaje Enviado :)"));
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.engine.view().progress, 100);
    }

    void outcomes_data() {
        QTest::addColumn<QList<QByteArray>>("pages");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("sent");

        QTest::newRow("login without redirect")
            << QList<QByteArray>{HttpAnswer("<p>Invalid User ID or password.</p>",
                                            {"Set-Cookie: ASP.NET_SessionId=s1; path=/"})}
            << W("Mensaje No Enviado :( Nombre de usuario y/o contraseña no válidos")
            << W("¡¡Mensaje NO enviado al servidor SMS!! Nombre de usuario y/o contraseña no válidos") << 0;
        const QList<QByteArray> walk{kLogin, kHome, kFrame, kPosted};
        QTest::newRow("sent") << walk + QList<QByteArray>{kSent} << QByteArray("Mensaje Enviado :)")
                              << W("¡¡Mensaje enviado con éxito al servidor SMS!!") << 1;
        QTest::newRow("failed") << walk + QList<QByteArray>{HttpAnswer("<p>Message Failed</p>")}
                                << QByteArray("Mensaje No Enviado :(") << W("¡¡Mensaje NO enviado al servidor SMS!!")
                                << 0;
        QTest::newRow("neither") << walk + QList<QByteArray>{HttpAnswer("<p>Your message has been queued.</p>")}
                                 << "Mensaje No Enviado :(" + kUnclear
                                 << W("¡¡Mensaje NO enviado al servidor SMS!!") + kUnclear << 0;
        QTest::newRow("both: sent wins") << walk + QList<QByteArray>{HttpAnswer(
                                                       "<p>Message Failed</p><p>Message Sent</p>")}
                                         << QByteArray("Mensaje Enviado :)")
                                         << W("¡¡Mensaje enviado con éxito al servidor SMS!!") << 1;
    }

    void outcomes() {
        QFETCH(QList<QByteArray>, pages);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, box);
        QFETCH(int, sent);
        SmsAcRig rig;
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

    // A marker that is missing shows its plain box and the walk goes on with what results.
    void missingMarkers_data() {
        QTest::addColumn<QList<QByteArray>>("pages"); // login to post
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("step"); // the step whose request follows from the missing marker
        QTest::addColumn<QByteArray>("line");

        const QByteArray noFrame = HttpAnswer("<p>Verify your mobile to send free SMS.</p>");
        QTest::newRow("home page without frame")
            << QList<QByteArray>{kLogin, noFrame, kFrame, kPosted} << QByteArray("error2") << 3
            << QByteArray("GET /SendSMS/divHomepage.aspx HTTP/1.0");
        QTest::newRow("frame page without form")
            << QList<QByteArray>{kLogin, kHome, HttpAnswer("<p>Not available today.</p>"), kPosted}
            << QByteArray("error3") << 4 << QByteArray("POST /SendSMS/ HTTP/1.0");
        QTest::newRow("post without redirect")
            << QList<QByteArray>{kLogin, kHome, kFrame, HttpAnswer("<p>The page has expired.</p>")}
            << QByteArray("error4") << 5 << QByteArray("GET  HTTP/1.0");
    }

    void missingMarkers() {
        QFETCH(QList<QByteArray>, pages);
        QFETCH(QByteArray, box);
        QFETCH(int, step);
        QFETCH(QByteArray, line);
        SmsAcRig rig;
        rig.send();
        rig.run(pages);
        rig.request(); // the verdict page's
        QCOMPARE(rig.requests.size(), 5);
        QCOMPARE(requestLine(rig.requests.at(step - 1)), line);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.fe.boxes.first().text, box);
        QCOMPARE(rig.fe.boxes.first().caption, QByteArray("Tarvelo"));
        QCOMPARE(rig.fe.boxes.first().icon, Frontend::Icon::None);
        QVERIFY(rig.running());
        rig.answer(HttpAnswer("<p>Not found</p>"));
        QCOMPARE(rig.fe.boxes.size(), 2);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje NO enviado al servidor SMS!!") + kUnclear);
    }

    void formWithoutStateSendsAnEmptyState() {
        SmsAcRig rig;
        rig.send("hola");
        rig.run({kLogin, kHome, HttpAnswer("<form method=\"post\" action=\"divHomepage.aspx?uid=77\">")});
        QVERIFY(rig.fe.boxes.isEmpty());
        QVERIFY(rig.request().endsWith("\r\n\r\n" + postBody("", "34612345678", "hola")));
    }

    // The redirect may name a full address; it is requested as it stands, with or without the proxy.
    void redirectTargets_data() {
        QTest::addColumn<bool>("proxy");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QList<QByteArray>>("lines");

        const QByteArray full = "http://www.smsac.sim/SendSMS/SMSSent.aspx?id=9";
        QTest::newRow("relative") << false << QByteArray("/SendSMS/SMSSent.aspx?id=9")
                                  << QList<QByteArray>{"GET /SendSMS/divHomepage.aspx?uid=77 HTTP/1.0",
                                                       "GET /SendSMS/SMSSent.aspx?id=9 HTTP/1.0"};
        QTest::newRow("full address") << false << full
                                      << QList<QByteArray>{"GET /SendSMS/divHomepage.aspx?uid=77 HTTP/1.0",
                                                           "GET " + full + " HTTP/1.0"};
        QTest::newRow("relative through the proxy")
            << true << QByteArray("/SendSMS/SMSSent.aspx?id=9")
            << QList<QByteArray>{"GET http://www.smsac.sim/SendSMS/divHomepage.aspx?uid=77 HTTP/1.0",
                                 "GET " + full + " HTTP/1.0"};
        QTest::newRow("full address through the proxy is not prefixed again")
            << true << full
            << QList<QByteArray>{"GET http://www.smsac.sim/SendSMS/divHomepage.aspx?uid=77 HTTP/1.0",
                                 "GET " + full + " HTTP/1.0"};
        QTest::newRow("another host through the proxy")
            << true << QByteArray("http://envios.smsac.sim/ok.aspx")
            << QList<QByteArray>{"GET http://www.smsac.sim/SendSMS/divHomepage.aspx?uid=77 HTTP/1.0",
                                 "GET http://envios.smsac.sim/ok.aspx HTTP/1.0"};
    }

    void redirectTargets() {
        QFETCH(bool, proxy);
        QFETCH(QByteArray, location);
        QFETCH(QList<QByteArray>, lines);
        SmsAcRig rig;
        rig.engine.options().UsarProxy = proxy;
        rig.engine.options().ProxyHost = "proxy.local";
        rig.engine.options().ProxyPort = "3128";
        rig.send();
        rig.run({kLogin, kHome, kFrame, redirect(location)});
        QCOMPARE(rig.requests.size(), 4);
        QCOMPARE(requestLine(rig.requests.at(2)), lines.at(0));
        QCOMPARE(requestLine(rig.request()), lines.at(1));
        QVERIFY(rig.request().contains("\r\nHost: www.smsac.sim\r\n"));
        QCOMPARE(rig.net.last()->host, proxy ? QByteArray("proxy.local") : QByteArray("127.0.0.1"));
        QCOMPARE(rig.net.last()->port, proxy ? quint16(3128) : quint16(EndpointDirectory::kDefaultSimHttpPort));
        rig.answer(kSent);
        QCOMPARE(rig.engine.view().sent, 1);
    }

    // Addresses read from the pages go into request lines: a line end or blank in them is escaped, so a hostile page
    // can add no header to the next request.
    void pageAddressesCannotAddHeaders_data() {
        QTest::addColumn<QList<QByteArray>>("pages");
        QTest::addColumn<int>("request"); // the request that carries the address
        QTest::addColumn<QByteArray>("line");

        const QByteArray evilFrame =
            "<iframe src=\"/SendSMS/divHomepage.aspx?uid=77 HTTP/1.0\r\nX-Evil: 1\r\nCookie: a=b\">";
        QTest::newRow("frame src") << QList<QByteArray>{kLogin, HttpAnswer(evilFrame)} << 2
                                   << QByteArray(
                                          "GET /SendSMS/divHomepage.aspx?uid=77%20HTTP/1.0%0D%0AX-Evil:%201%0D%0A"
                                          "Cookie:%20a=b HTTP/1.0");
        const QByteArray evilForm = "<form method=\"post\" action=\"x.aspx\nX-Evil: 1\">";
        QTest::newRow("form action") << QList<QByteArray>{kLogin, kHome, HttpAnswer(evilForm)} << 3
                                     << QByteArray("POST /SendSMS/x.aspx%0AX-Evil:%201 HTTP/1.0");
        QTest::newRow("redirect") << QList<QByteArray>{kLogin, kHome, kFrame, redirect("/ok.aspx\nX-Evil: 1\rY: 2")}
                                  << 4 << QByteArray("GET /ok.aspx%0AX-Evil:%201%0DY:%202 HTTP/1.0");
    }

    void pageAddressesCannotAddHeaders() {
        QFETCH(QList<QByteArray>, pages);
        QFETCH(int, request);
        QFETCH(QByteArray, line);
        SmsAcRig rig;
        rig.send();
        rig.run(pages);
        QCOMPARE(rig.requests.size(), request);
        const QByteArray sent = rig.request();
        QCOMPARE(requestLine(sent), line);
        QVERIFY(!sent.contains("\nX-Evil"));
        QVERIFY(!sent.contains("\rY:"));
        QVERIFY(!sent.contains("Cookie: a=b"));
    }

    // What a send through SMSya (an Authorization line, a body) or DanUP (its cookies and Referer) left behind never
    // reaches SMS.ac.
    void earlierServicesLeaveNothingBehind_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("after SMSya") << QByteArray("SMSya");
        QTest::newRow("after DanUP") << QByteArray("DanUP");
    }

    void earlierServicesLeaveNothingBehind() {
        QFETCH(QByteArray, before);
        SmsAcRig rig;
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
            QVERIFY(rig.requests.last().endsWith("\r\n\r\nto=34612345678&msg=hola&antibot=f00d&cod=K7pX2"));
            rig.select("SMS.ac");
        } else {
            rig.select("DanUP");
            rig.setAccount("dan", "up");
            rig.send();
            rig.run({HttpAnswer("", {"Set-Cookie: CFID=1;path=/", "Set-Cookie: CFTOKEN=2;path=/"}),
                     HttpAnswer("<img src=\"enviado.gif\">")});
            QCOMPARE(rig.engine.view().sent, 1);
            QVERIFY(rig.requests.last().contains("\r\nReferer: "));
            rig.select("SMS.ac");
        }
        rig.send();
        HttpRequestText login{"POST /Login/Login.aspx?Referer=newprofile HTTP/1.0", kHost};
        login.body = "__EVENTTARGET=&__EVENTARGUMENT=&LoginControl%3ALoginUserId=ana&LoginControl%3Aloginpassword="
                     "clave&LoginControl%3AbtnSignIn=Sign+in";
        QCOMPARE(rig.request(), login.bytes());
        // The GET steps carry no body and no referer of another service either.
        rig.answer(kLogin);
        HttpRequestText home{"GET /HomePage/Default.aspx HTTP/1.0", kHost};
        home.cookie = "ASP.NET_SessionId=s1; .ASPXAUTH=A1";
        QCOMPARE(rig.request(), home.bytes());
    }

    void credentialsCannotAddFormFields() {
        SmsAcRig rig;
        rig.setAccount("ana&LoginControl%3AbtnSignIn=x", "a b\r\nX-Evil: 1");
        rig.send();
        QVERIFY(rig.request().endsWith("LoginControl%3ALoginUserId=ana%26LoginControl%253AbtnSignIn%3Dx"
                                       "&LoginControl%3Aloginpassword=a+b%0D%0AX-Evil:+1"
                                       "&LoginControl%3AbtnSignIn=Sign+in"));
    }

    void refusedConnection_data() {
        QTest::addColumn<int>("answered"); // exchanges answered before the refused one
        QTest::newRow("login") << 0;
        QTest::newRow("post") << 3;
    }

    void refusedConnection() {
        QFETCH(int, answered);
        SmsAcRig rig;
        rig.send();
        rig.run(QList<QByteArray>{kLogin, kHome, kFrame}.mid(0, answered));
        rig.refuse();
        QVERIFY(!rig.running());
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con www.smsac.sim"));
    }

    // Chunks that cut the markers in two change nothing.
    void answersInChunks_data() {
        QTest::addColumn<int>("chunk");
        QTest::newRow("1") << 1;
        QTest::newRow("7") << 7;
        QTest::newRow("64") << 64;
    }

    void answersInChunks() {
        QFETCH(int, chunk);
        SmsAcRig whole;
        whole.send("hola");
        whole.run({kLogin, kHome, kFrame, kPosted, kSent});
        SmsAcRig chunked;
        chunked.send("hola");
        chunked.run({kLogin, kHome, kFrame, kPosted, kSent}, chunk);
        QCOMPARE(chunked.requests, whole.requests);
        QCOMPARE(chunked.engine.view().sent, 1);
    }

    // The login is read up to its threshold only (here three chunks of 500); a redirect beyond it is not seen.
    void loginJudgedOnItsFirstThousandCharacters() {
        SmsAcRig rig;
        rig.send();
        const QByteArray late = "HTTP/1.1 302 Found\r\nX-Padding: " + QByteArray(1600, 'x') +
                                "\r\nLocation: /HomePage/Default.aspx\r\n\r\n";
        rig.answer(late, 500);
        QCOMPARE(rig.exchanges(), 1);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje NO enviado al servidor SMS!! Nombre de usuario y/o contraseña no "
                                       "válidos"));
    }

    // Real sockets, the answers arriving in small chunks.
    void overRealSocketsInChunks() {
        SocketRig rig("SMS.ac", "ana", "clave");
        rig.server.enqueue(kLogin, 11);
        rig.server.enqueue(kHome, 17);
        rig.server.enqueue(kFrame, 5);
        rig.server.enqueue(kPosted, 3);
        rig.server.enqueue(kSent, 7);
        QVERIFY(rig.send(W("¿Qué?\r\nSí"), "612345678"));
        QCOMPARE(rig.server.requests.size(), 5);
        QVERIFY(rig.server.requests.at(3).endsWith("\r\n\r\n" + postBody("dDw+/x=", "34612345678", W("¿Qué?\r\nSí"))));
        QVERIFY(rig.server.requests.at(4).startsWith("GET /SendSMS/SMSSent.aspx?id=9 HTTP/1.0\r\n"));
        QCOMPARE(rig.engine.view().sent, 1);
    }

    // Against the simulated site: each demo account reaches one of its paths.
    void againstTheSimulator_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QList<QByteArray>>("boxes");
        QTest::addColumn<int>("delivered");

        const QByteArray notSent = W("¡¡Mensaje NO enviado al servidor SMS!!");
        QTest::newRow("sent") << QByteArray("demo") << QByteArray("demo")
                              << QList<QByteArray>{W("¡¡Mensaje enviado con éxito al servidor SMS!!")} << 1;
        QTest::newRow("full-address redirect")
            << QByteArray("completa") << QByteArray("demo")
            << QList<QByteArray>{W("¡¡Mensaje enviado con éxito al servidor SMS!!")} << 1;
        QTest::newRow("no SMS left today")
            << QByteArray("lleno") << QByteArray("demo") << QList<QByteArray>{notSent} << 0;
        QTest::newRow("wrong password") << QByteArray("demo") << QByteArray("mal")
                                        << QList<QByteArray>{notSent +
                                                             W(" Nombre de usuario y/o contraseña no válidos")}
                                        << 0;
        QTest::newRow("unclear verdict") << QByteArray("dudoso") << QByteArray("demo")
                                         << QList<QByteArray>{notSent + kUnclear} << 1;
        QTest::newRow("login without cookie")
            << QByteArray("sincookie") << QByteArray("demo")
            << QList<QByteArray>{"error2", "error3", "error4", notSent + kUnclear} << 0;
        QTest::newRow("home page without frame")
            << QByteArray("sinmarco") << QByteArray("demo")
            << QList<QByteArray>{"error2", "error3", "error4", notSent + kUnclear} << 0;
        QTest::newRow("frame without form") << QByteArray("sinformulario") << QByteArray("demo")
                                            << QList<QByteArray>{"error3", "error4", notSent + kUnclear} << 0;
    }

    void againstTheSimulator() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(QList<QByteArray>, boxes);
        QFETCH(int, delivered);
        SimRig rig("SMS.ac", user, password);
        QVERIFY(rig.started);
        const QByteArray message = W("Qué tal?\r\n& adiós");
        QVERIFY(rig.send(message, "612345678"));
        QList<QByteArray> shown;
        for (const auto& b : rig.fe.boxes)
            shown << b.text;
        QCOMPARE(shown, boxes);
        QCOMPARE(rig.sim.deliveries().size(), delivered);
        if (delivered) {
            QCOMPARE(rig.sim.deliveries().first().number, QByteArray("34612345678"));
            QCOMPARE(rig.sim.deliveries().first().message, message);
        }
    }

    void simulatorCountsFiveADayPerMobile() {
        SimRig rig("SMS.ac", "demo", "demo");
        QVERIFY(rig.started);
        for (int i = 0; i < 5; ++i)
            QVERIFY(rig.send("hola", "612345678"));
        QCOMPARE(rig.engine.view().sent, 5);
        QVERIFY(rig.send("hola", "612345678"));
        QCOMPARE(rig.engine.view().notSent, 1);
        QVERIFY(rig.send("hola", "699999999"));
        QCOMPARE(rig.engine.view().sent, 6);
    }
};

QTEST_GUILESS_MAIN(TestSmsAc)
#include "tst_smsac.moc"
