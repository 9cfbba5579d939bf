#include "gatewayrig.h"

#include "codepicture.h"
#include "marbellasite.h"
#include "simserver.h"

#include "base/cp1252.h"
#include "gateways/picturecode.h"

#include <QtTest>

namespace {

const QByteArray kHost = "www.marbella.sim";
const QByteArray kCookie = "ASPSESSIONIDQQ=ABCDEF";

QByteArray loginRedirect() {
    return "HTTP/1.1 302 Object moved\r\nLocation: account.asp\r\nSet-Cookie: " + kCookie +
           "; path=/\r\nContent-Type: text/html\r\n\r\n<head><title>Object moved</title></head><body>This object may "
           "be found <a HREF=\"account.asp\">here</a>.</body>";
}

const QByteArray kLoginFailed =
    HttpAnswer("<p>Login failed: incorrect username or password.</p><form action=\"login-process.asp\"></form>");

QByteArray accountPage(const QByteArray& limit = "3", const QByteArray& sent = "1", const QByteArray& routing = "555") {
    QByteArray body = "<table>";
    if (!limit.isNull())
        body += "<tr><td>Daily Account Limit : " + limit + "</td></tr>";
    if (!sent.isNull())
        body += "<tr><td>Sent Today : " + sent + "</td></tr>";
    body += "</table><form action=\"send-process.asp\"><input type=\"hidden\" name=\"routingnumber\" value=\"" +
            routing + "\"></form>";
    return HttpAnswer(body);
}

QByteArray gifAnswer(const QByteArray& gif) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nContent-Length: " + QByteArray::number(gif.size()) +
           "\r\n\r\n" + gif;
}

QByteArray gifAnswer() {
    return gifAnswer(CodePicture("Ab3dE", 130, 40, 3).toGif());
}

const QByteArray kSent = HttpAnswer("<p class=\"ok\">Your message to +34 612345678 has been sent.</p>");
const QByteArray kNotSent =
    HttpAnswer("<p class=\"err\">Your message was not sent: the security code is incorrect.</p>");
const QByteArray kUnreadable =
    W("Error al comprobar SMS restantes. Visita la web de Marbella para saber cuántos te quedan");

QByteArray quota(int n) {
    return "Te quedan " + QByteArray::number(n) + " SMS por enviar hoy en Marbella";
}

struct MarbellaRig : GatewayRig {
    MarbellaRig() : GatewayRig("Marbella", "usuario", "clave") {}
};

// SocketRig's engine pointed at the simulator in this process.
struct SimRig {
    SimServer sim;
    SocketRig rig;
    MarbellaSite* site = nullptr;

    explicit SimRig(const QByteArray& user = "demo", const QByteArray& password = "demo")
        : rig("Marbella", user, password) {
        if (!sim.start(0, 0))
            qFatal("the simulator does not start");
        Endpoint e = rig.engine.endpoints().get(QStringLiteral("Marbella"));
        e.port = sim.httpPort();
        rig.engine.endpoints().set(QStringLiteral("Marbella"), e);
        site = static_cast<MarbellaSite*>(sim.site(e.host));
        rig.fe.askCode = [this](const QImage&, bool, QByteArray& code) {
            code = site->lastCode();
            return Frontend::CodeAnswer::Entered;
        };
    }
};

} // namespace

class TestMarbella : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsOfEachStep() {
        MarbellaRig rig;
        rig.fe.codes = {"Ab3dE"};
        rig.send("hola", "612345678");
        QCOMPARE(rig.engine.view().status, QByteArray("Haciendo login"));
        QCOMPARE(rig.engine.readLimit(), 0);
        HttpRequestText login{"POST /sms/login-process.asp HTTP/1.1", kHost};
        login.body = "smsusername=usuario&smspassword=clave";
        QCOMPARE(rig.request(), login.bytes());
        rig.answer(loginRedirect());
        QCOMPARE(rig.engine.view().progress, 50);

        QCOMPARE(rig.engine.view().status, QByteArray("Obteniendo routingnumber..."));
        HttpRequestText account{"GET /sms/account.asp HTTP/1.1", kHost};
        account.cookie = kCookie;
        QCOMPARE(rig.request(), account.bytes());
        rig.answer(accountPage("3", "1", "555"));

        QCOMPARE(rig.engine.view().status, QByteArray("Obteniendo imagen..."));
        HttpRequestText picture{"GET /sms/CAPTCHA/CAPTCHA_image.asp HTTP/1.1", kHost};
        picture.cookie = kCookie;
        QCOMPARE(rig.request(), picture.bytes());
        rig.answer(gifAnswer());
        QCOMPARE(rig.fe.reloadsAllowed, QList<bool>{true});
        QCOMPARE(rig.fe.pictures.first().size(), QSize(130, 40));

        QCOMPARE(rig.engine.view().status, QByteArray("Enviando..."));
        HttpRequestText send{"POST /sms/send-process.asp HTTP/1.1", kHost};
        send.cookie = kCookie;
        send.body = "countrycode=%2B34&mobilenumber=612345678&message=hola&securityCode=Ab3dE&charCountMeter1=54&"
                    "Submit=Click+Here+to+Send+Your+SMS&routingnumber=555";
        // The typed code and the routing number go back in the body; the window was left with "Aceptar", so the
        // send goes on without a reload.
        QCOMPARE(rig.request(), send.bytes());
        QCOMPARE(rig.fe.pictures.size(), 1);
        QList<SendOutcome> outcomes;
        connect(&rig.engine, &SmsEngine::sendFinished, &rig.engine, [&](const SendOutcome& o) { outcomes << o; });
        rig.answer(kSent);
        // Two left before this send (3 - 1): one after it.
        QCOMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes.first().kind, SendOutcome::Kind::Sent);
        QCOMPARE(outcomes.first().credit, quota(1));

        QVERIFY(!rig.running());
        QCOMPARE(rig.exchanges(), 4);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!") + quota(1));
        QCOMPARE(rig.engine.view().status, "Mensaje Enviado :)" + quota(1));
        QCOMPARE(rig.engine.view().sent, 1);
    }

    void outcomes_data() {
        QTest::addColumn<QList<QByteArray>>("pages");
        QTest::addColumn<QList<QByteArray>>("codes");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("box"); // empty: none
        QTest::addColumn<int>("sent");

        const QByteArray ok = W("¡¡Mensaje enviado con éxito al servidor SMS!!");
        const QByteArray notSent = W("¡¡Mensaje NO enviado al servidor SMS!!");
        const QList<QByteArray> code{"Ab3dE"};
        const QByteArray rejected = W("Nombre de usuario y/o contraseña no válidos");
        // Own text: the status and a box carry the text alone.
        QTest::newRow("rejected login") << QList<QByteArray>{kLoginFailed} << code << 1 << rejected << rejected << 0;
        QTest::newRow("limit 3, 1 sent today")
            << QList<QByteArray>{loginRedirect(), accountPage("3", "1"), gifAnswer(), kSent} << code << 4
            << "Mensaje Enviado :)" + quota(1) << ok + quota(1) << 1;
        QTest::newRow("quota figures with blanks")
            << QList<QByteArray>{loginRedirect(), accountPage(" 3 ", " 0"), gifAnswer(), kSent} << code << 4
            << "Mensaje Enviado :)" + quota(2) << ok + quota(2) << 1;
        // "not sent" is not "sent".
        QTest::newRow("code refused") << QList<QByteArray>{loginRedirect(), accountPage("3", "1"), gifAnswer(),
                                                           kNotSent}
                                      << code << 4 << "Mensaje No Enviado :(" + quota(2) << notSent + quota(2) << 0;
        QTest::newRow("quota used up: the site decides")
            << QList<QByteArray>{loginRedirect(), accountPage("3", "3"), gifAnswer(),
                                 HttpAnswer("Your message was not sent: you have reached your daily limit.")}
            << code << 4 << "Mensaje No Enviado :(" + quota(0) << notSent + quota(0) << 0;
        QTest::newRow("quota unreadable, sent")
            << QList<QByteArray>{loginRedirect(), accountPage(QByteArray(), "1"), gifAnswer(), kSent} << code << 4
            << "Mensaje Enviado :)" + kUnreadable << ok + kUnreadable << 1;
        QTest::newRow("quota not a number, not sent")
            << QList<QByteArray>{loginRedirect(), accountPage("tres", "1"), gifAnswer(), kNotSent} << code << 4
            << "Mensaje No Enviado :(" + kUnreadable << notSent + kUnreadable << 0;
        QTest::newRow("sent, however the site says it")
            << QList<QByteArray>{loginRedirect(), accountPage(), gifAnswer(), HttpAnswer("Message sent. Not sent: 0")}
            << code << 4 << "Mensaje Enviado :)" + quota(1) << ok + quota(1) << 1;
        QTest::newRow("cancelled") << QList<QByteArray>{loginRedirect(), accountPage(), gifAnswer()}
                                   << QList<QByteArray>{} << 3 << QByteArray("Mensaje No Enviado :(") << QByteArray()
                                   << 0;
        const QByteArray badPicture = W(" El servidor no envió una imagen del código válida");
        QTest::newRow("an error page instead of the picture")
            << QList<QByteArray>{loginRedirect(), accountPage(), HttpAnswer("<html>Microsoft VBScript error</html>")}
            << code << 3 << "Mensaje No Enviado :(" + badPicture << notSent + badPicture << 0;
        QTest::newRow("a JPEG instead of the GIF")
            << QList<QByteArray>{loginRedirect(), accountPage(), gifAnswer(CodePicture("AB", 40, 20, 2).toJpeg())}
            << code << 3 << "Mensaje No Enviado :(" + badPicture << notSent + badPicture << 0;
    }

    void outcomes() {
        QFETCH(QList<QByteArray>, pages);
        QFETCH(QList<QByteArray>, codes);
        QFETCH(int, requests);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, box);
        QFETCH(int, sent);
        MarbellaRig rig;
        rig.fe.codes = codes;
        rig.send();
        rig.run(pages);
        QVERIFY(!rig.running());
        QCOMPARE(rig.exchanges(), requests);
        QCOMPARE(rig.engine.view().status, status);
        QCOMPARE(rig.fe.boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QCOMPARE(rig.lastBox().text, box);
        QCOMPARE(rig.engine.view().sent, sent);
        QCOMPARE(rig.engine.view().notSent, 1 - sent);
    }

    void recipientSplit_data() {
        QTest::addColumn<QByteArray>("recipient");
        QTest::addColumn<QByteArray>("fields");
        QTest::newRow("Spanish, national form")
            << QByteArray("612345678") << QByteArray("countrycode=%2B34&mobilenumber=612345678&");
        QTest::newRow("Spanish with +34")
            << QByteArray("+34612345678") << QByteArray("countrycode=%2B34&mobilenumber=612345678&");
        QTest::newRow("British") << QByteArray("00447700900123")
                                 << QByteArray("countrycode=%2B44&mobilenumber=7700900123&");
        // The country code is always two digits: a one-digit code takes the first digit of the number with it.
        QTest::newRow("North American") << QByteArray("+15551234567")
                                        << QByteArray("countrycode=%2B15&mobilenumber=551234567&");
    }

    void recipientSplit() {
        QFETCH(QByteArray, recipient);
        QFETCH(QByteArray, fields);
        MarbellaRig rig;
        rig.fe.codes = {"Ab3dE"};
        rig.send("x", recipient);
        rig.run({loginRedirect(), accountPage(), gifAnswer()});
        QVERIFY2(rig.request().contains("\r\n\r\n" + fields + "message=x&"), rig.request().constData());
    }

    void bodyValues_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("routing");
        QTest::addColumn<QByteArray>("loginBody");
        QTest::addColumn<QByteArray>("sendTail"); // from "message=" on
        QTest::newRow("ordinary") << QByteArray("usuario") << QByteArray("clave") << QByteArray("hola")
                                  << QByteArray("Ab3dE") << QByteArray("555")
                                  << QByteArray("smsusername=usuario&smspassword=clave")
                                  << QByteArray("message=hola&securityCode=Ab3dE&charCountMeter1=54&Submit=Click+Here+"
                                                "to+Send+Your+SMS&routingnumber=555");
        // What the person typed cannot add fields; the page's routing value goes back as read.
        QTest::newRow("typed values escaped")
            << QByteArray("ana&admin=1") << QByteArray("a b") << W("¡Sí!") << QByteArray("k&x=1") << QByteArray("5+5%")
            << QByteArray("smsusername=ana%26admin%3D1&smspassword=a+b")
            << QByteArray("message=%A1S%ED%21&securityCode=k%26x%3D1&charCountMeter1=54&Submit=Click+Here+to+Send+Your+"
                          "SMS&routingnumber=5+5%");
    }

    void bodyValues() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, routing);
        QFETCH(QByteArray, loginBody);
        QFETCH(QByteArray, sendTail);
        MarbellaRig rig;
        rig.setAccount(user, password);
        rig.fe.codes = {code};
        rig.send(message);
        QVERIFY(rig.request().endsWith("\r\n\r\n" + loginBody));
        rig.run({loginRedirect(), accountPage("3", "0", routing), gifAnswer()});
        QVERIFY2(rig.request().endsWith("&" + sendTail), rig.request().constData());
    }

    // Each "Recargar imagen" fetches a new picture and sends nothing; every picture replaces codigo.bmp.
    void twoReloadsThreePictures() {
        MarbellaRig rig;
        rig.fe.codes = {"", "", "CCCCC"};
        const QList<CodePicture> drawn{CodePicture("AAAAA", 130, 40, 3), CodePicture("BBBBB", 130, 40, 3),
                                       CodePicture("CCCCC", 130, 40, 3)};
        rig.send();
        rig.run({loginRedirect(), accountPage(), gifAnswer(drawn.at(0).toGif()), gifAnswer(drawn.at(1).toGif()),
                 gifAnswer(drawn.at(2).toGif()), kSent});
        QCOMPARE(rig.requests.size(), 6);
        for (int i = 2; i <= 4; ++i)
            QVERIFY(rig.requests.at(i).startsWith("GET /sms/CAPTCHA/CAPTCHA_image.asp HTTP/1.1\r\n"));
        QVERIFY(rig.requests.at(5).startsWith("POST /sms/send-process.asp HTTP/1.1\r\n"));
        QVERIFY(rig.requests.at(5).contains("&securityCode=CCCCC&"));
        QCOMPARE(rig.fe.pictures.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rig.fe.picturePaths.at(i), rig.dir.file(QStringLiteral("codigo.bmp")));
            QCOMPARE(rig.fe.pictures.at(i).convertToFormat(QImage::Format_RGB32),
                     DecodePicture(drawn.at(i).toGif(), PictureKind::Gif).convertToFormat(QImage::Format_RGB32));
        }
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.fe.boxes.size(), 1);
    }

    void pointsOnly_data() {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("quota") << accountPage("3", "1") << quota(2);
        QTest::newRow("unreadable") << accountPage(QByteArray(), QByteArray()) << kUnreadable;
    }

    void pointsOnly() {
        QFETCH(QByteArray, account);
        QFETCH(QByteArray, text);
        MarbellaRig rig;
        QVERIFY(rig.engine.view().puntosEnabled);
        rig.points();
        rig.answer(loginRedirect());
        QCOMPARE(rig.engine.view().status, QByteArray("Obteniendo SMS restantes..."));
        rig.answer(account);
        QVERIFY(!rig.running());
        QCOMPARE(rig.exchanges(), 2); // login and account page; no picture
        QVERIFY(rig.fe.pictures.isEmpty());
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, text);
        QCOMPARE(rig.lastBox().icon, Frontend::Icon::Information);
        QCOMPARE(rig.engine.view().status, text);
        QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
    }

    // A success never shows the figure of an earlier send when the quota could not be read this time.
    void noOldFigureAfterSuccess() {
        MarbellaRig rig;
        rig.fe.codes = {"Ab3dE", "Ab3dE"};
        rig.send();
        rig.run({loginRedirect(), accountPage("3", "0"), gifAnswer(), kSent});
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!") + quota(2));
        rig.send();
        rig.run({loginRedirect(), accountPage("", ""), gifAnswer(), kSent});
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!") + kUnreadable);
    }

    void loginDoesNotKeepAnOldCookie() {
        MarbellaRig rig;
        // An earlier send leaves the session's cookie in the record.
        rig.fe.codes = {"Ab3dE"};
        rig.send();
        rig.run({loginRedirect(), accountPage(), gifAnswer(), kSent});
        QCOMPARE(rig.engine.view().sent, 1);
        QVERIFY(rig.requests.last().contains("\r\nCookie: " + kCookie + "\r\n"));
        rig.send();
        QVERIFY(!rig.request().contains("Cookie:"));
    }

    void refusedConnection() {
        MarbellaRig rig;
        rig.fe.codes = {"Ab3dE"};
        rig.send();
        rig.run({loginRedirect(), accountPage()});
        rig.refuse();
        QCOMPARE(rig.lastBox().text,
                 W("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con www.marbella.sim"));
    }

    void answersInChunks() {
        MarbellaRig rig;
        rig.fe.codes = {"Ab3dE"};
        const QByteArray gif = CodePicture("Ab3dE", 130, 40, 3).toGif();
        rig.send();
        rig.run({loginRedirect(), accountPage(), gifAnswer(gif), kSent}, 5);
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.fe.pictures.first().convertToFormat(QImage::Format_RGB32),
                 DecodePicture(gif, PictureKind::Gif).convertToFormat(QImage::Format_RGB32));
    }

    // Real sockets against the simulated site: a new GIF code at each request, a quota that runs out.
    void againstTheSimulator() {
        SimRig s;
        for (int n = 2; n >= 0; --n) {
            QVERIFY(s.rig.send("hola", "612345678"));
            QCOMPARE(s.rig.fe.boxes.last().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!") + quota(n));
        }
        QCOMPARE(s.sim.deliveries().size(), 3);
        QCOMPARE(s.sim.deliveries().first().number, QByteArray("34612345678"));
        QCOMPARE(s.sim.deliveries().first().message, QByteArray("hola"));
        QVERIFY(s.rig.send("hola", "612345678"));
        QCOMPARE(s.rig.fe.boxes.last().text, W("¡¡Mensaje NO enviado al servidor SMS!!") + quota(0));
        QCOMPARE(s.sim.deliveries().size(), 3);
        QCOMPARE(s.site->sentToday("demo"), 3);
        QVERIFY(s.rig.points());
        QCOMPARE(s.rig.fe.boxes.last().text, quota(0));
    }

    void againstTheSimulatorReloadAndWrongCode() {
        SimRig s;
        QList<QByteArray> shown;
        s.rig.fe.askCode = [&](const QImage&, bool reloadAllowed, QByteArray& code) {
            shown << s.site->lastCode();
            if (shown.size() == 1 && reloadAllowed)
                return Frontend::CodeAnswer::Reload;
            // The code with every letter in the other case: the site compares it case-sensitively.
            code.clear();
            for (const char c : shown.last())
                code += QChar::fromLatin1(c).isUpper() ? char(QChar::toLower(uint(c))) : char(QChar::toUpper(uint(c)));
            if (code == shown.last())
                code += 'x';
            return Frontend::CodeAnswer::Entered;
        };
        QVERIFY(s.rig.send("hola", "612345678"));
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.at(0) != shown.at(1)); // a new code for the new picture
        for (const QImage& picture : s.rig.fe.pictures)
            QCOMPARE(picture.size(), QSize(130, 40));
        QCOMPARE(s.rig.fe.boxes.last().text, W("¡¡Mensaje NO enviado al servidor SMS!!") + quota(3));
        QVERIFY(s.sim.deliveries().isEmpty());

        SimRig bad("demo", "mala");
        QVERIFY(bad.rig.send());
        QCOMPARE(bad.rig.fe.boxes.last().text, W("Nombre de usuario y/o contraseña no válidos"));
        SimRig spent("agotado", "demo");
        QVERIFY(spent.rig.points());
        QCOMPARE(spent.rig.fe.boxes.last().text, quota(0));
    }
};

QTEST_GUILESS_MAIN(TestMarbella)
#include "tst_marbella.moc"
