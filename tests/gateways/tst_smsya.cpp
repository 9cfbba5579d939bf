#include "gatewayrig.h"

#include "codepicture.h"
#include "simserver.h"
#include "smsyasite.h"

#include "base/cp1252.h"
#include "base/requestbuilder.h"
#include "gateways/picturecode.h"

#include <QtTest>

namespace {

// "usuario:clave" in Base64.
const QByteArray kAuthorization = "Authorization: Basic dXN1YXJpbzpjbGF2ZQ==";

QByteArray areaPage(const QByteArray& picture = "<img src=\"image.php?n=42\" width=\"150\">",
                    const QByteArray& antibot = "f00d") {
    return HttpAnswer("<html><body><form method=\"post\" action=\"/privado/\">\r\n"
                      "<input type=\"hidden\" name=\"antibot\" value=\"" +
                      antibot + "\">\r\n" + picture + "\r\n<input type=\"text\" name=\"cod\"></form></body></html>");
}

QByteArray pictureAnswer(const QByteArray& bytes, const QByteArray& type = "image/jpeg") {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(bytes.size()) +
           "\r\n\r\n" + bytes;
}

QByteArray jpegAnswer(const QByteArray& code = "K7pX2") {
    return pictureAnswer(CodePicture(code, 150, 50, 4).toJpeg());
}

const QByteArray kDailyLimit = HttpAnswer("<p class=\"error\">Solo puedes enviar 1 sms cada 24 horas. Vuelve "
                                          "ma\xF1"
                                          "ana.</p>");
const QByteArray kUnauthorized = "HTTP/1.1 401 Authorization Required\r\nWWW-Authenticate: Basic realm=\"SMSya\"\r\n"
                                 "Content-Type: text/html\r\n\r\n<html><head><title>401 Authorization Required"
                                 "</title></head><body><h1>Authorization Required</h1></body></html>";
const QByteArray kSent = HttpAnswer(W("<p class=\"ok\">SMS enviado con éxito al +34612345678</p>"));
const QByteArray kWrongCode = HttpAnswer(W("<p class=\"error\">Código de verificación incorrecto</p>"));

struct SmsYaRig : GatewayRig {
    SmsYaRig() : GatewayRig("SMSya", "usuario", "clave") {}
};

// SocketRig's engine pointed at the simulator in this process instead of its own server.
struct SimRig {
    SimServer sim;
    SocketRig rig;
    SmsYaSite* site = nullptr;

    explicit SimRig(const QByteArray& password = "demo") : rig("SMSya", "demo", password) {
        if (!sim.start(0, 0))
            qFatal("the simulator does not start");
        Endpoint e = rig.engine.endpoints().get(QStringLiteral("SMSya"));
        e.port = sim.httpPort();
        rig.engine.endpoints().set(QStringLiteral("SMSya"), e);
        site = static_cast<SmsYaSite*>(sim.site(e.host));
        // The person reads the code off the picture; here the site tells it.
        rig.fe.askCode = [this](const QImage&, bool, QByteArray& code) {
            code = site->lastCode();
            return Frontend::CodeAnswer::Entered;
        };
    }
};

} // namespace

class TestSmsYa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsOfEachStep() {
        SmsYaRig rig;
        rig.fe.codes = {"K7pX2"};
        rig.send("hola", "612345678");
        QCOMPARE(rig.engine.view().status, QByteArray("Haciendo login"));
        QCOMPARE(rig.engine.readLimit(), 0);
        HttpRequestText area{"GET /privado/ HTTP/1.0", "www.smsya.sim", kAuthorization};
        QCOMPARE(rig.request(), area.bytes());
        rig.answer(areaPage());

        QCOMPARE(rig.engine.view().status, QByteArray("Obteniendo imagen..."));
        QCOMPARE(rig.engine.readLimit(), 0);
        HttpRequestText picture{"GET /privado/image.php?n=42 HTTP/1.0", "www.smsya.sim", kAuthorization};
        QCOMPARE(rig.request(), picture.bytes());
        rig.answer(jpegAnswer());

        // The window was asked once, without reloading, about the real picture.
        QCOMPARE(rig.fe.reloadsAllowed, QList<bool>{false});
        QCOMPARE(rig.fe.picturePaths, QList<QString>{rig.dir.file(QStringLiteral("codigo.bmp"))});
        QCOMPARE(rig.fe.pictures.first().size(), QSize(150, 50));

        QCOMPARE(rig.engine.view().status, QByteArray("Enviando..."));
        HttpRequestText send{"POST /privado/ HTTP/1.0", "www.smsya.sim", kAuthorization};
        send.body = "to=34612345678&msg=hola&antibot=f00d&cod=K7pX2";
        // The page's antibot field and the typed code go back in the body; the window was left with "Aceptar", so
        // the send goes on.
        QCOMPARE(rig.request(), send.bytes());
        rig.answer(kSent);

        QVERIFY(!rig.running());
        QCOMPARE(rig.exchanges(), 3);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje enviado con éxito al servidor SMS!!"));
        QCOMPARE(rig.lastBox().icon, Frontend::Icon::Information);
        QCOMPARE(rig.engine.view().status, QByteArray("Mensaje Enviado :)"));
        QCOMPARE(rig.engine.view().sent, 1);
    }

    void outcomes_data() {
        QTest::addColumn<QList<QByteArray>>("pages");
        QTest::addColumn<QList<QByteArray>>("codes");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("box"); // empty: none
        QTest::addColumn<int>("sent");

        const QByteArray limit = W(" Sólo puedes enviar 1 SMS cada 24 horas");
        const QByteArray refused = W(" Nombre de usuario y/o contraseña no válidos");
        const QByteArray notSent = W("¡¡Mensaje NO enviado al servidor SMS!!");
        const QList<QByteArray> code{"K7pX2"};
        QTest::newRow("sent") << QList<QByteArray>{areaPage(), jpegAnswer(), kSent} << code << 3
                              << QByteArray("Mensaje Enviado :)") << W("¡¡Mensaje enviado con éxito al servidor SMS!!")
                              << 1;
        QTest::newRow("daily limit") << QList<QByteArray>{kDailyLimit} << code << 1 << "Mensaje No Enviado :(" + limit
                                     << notSent + limit << 0;
        QTest::newRow("credentials refused") << QList<QByteArray>{kUnauthorized} << code << 1
                                             << "Mensaje No Enviado :(" + refused << notSent + refused << 0;
        QTest::newRow("daily limit before Authorization Required")
            << QList<QByteArray>{kDailyLimit + kUnauthorized} << code << 1 << "Mensaje No Enviado :(" + limit
            << notSent + limit << 0;
        QTest::newRow("wrong code") << QList<QByteArray>{areaPage(), jpegAnswer(), kWrongCode} << code << 3
                                    << W("Mensaje No Enviado :( Código de verificación incorrecto")
                                    << notSent + W(" Código de verificación incorrecto") << 0;
        QTest::newRow("neither answer") << QList<QByteArray>{areaPage(), jpegAnswer(), HttpAnswer("Error interno")}
                                        << code << 3 << QByteArray("Mensaje No Enviado :(") << notSent << 0;
        // Cancelling counts as not sent and only the status bar says so.
        QTest::newRow("cancelled") << QList<QByteArray>{areaPage(), jpegAnswer()} << QList<QByteArray>{} << 2
                                   << QByteArray("Mensaje No Enviado :(") << QByteArray() << 0;
        const QByteArray badPicture = W(" El servidor no envió una imagen del código válida");
        QTest::newRow("an error page instead of the picture")
            << QList<QByteArray>{areaPage(), HttpAnswer("<html><body>Error 500</body></html>")} << code << 2
            << "Mensaje No Enviado :(" + badPicture << notSent + badPicture << 0;
        QTest::newRow("a GIF instead of the JPEG")
            << QList<QByteArray>{areaPage(), pictureAnswer(CodePicture("AB", 40, 20, 2).toGif(), "image/gif")} << code
            << 2 << "Mensaje No Enviado :(" + badPicture << notSent + badPicture << 0;
        QTest::newRow("server closes without answering")
            << QList<QByteArray>{areaPage(), QByteArray()} << code << 2 << "Mensaje No Enviado :(" + badPicture
            << notSent + badPicture << 0;
    }

    void outcomes() {
        QFETCH(QList<QByteArray>, pages);
        QFETCH(QList<QByteArray>, codes);
        QFETCH(int, requests);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, box);
        QFETCH(int, sent);
        SmsYaRig rig;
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
        // The window is only shown for a real picture.
        QCOMPARE(rig.fe.pictures.size(), requests >= 2 && !status.contains("imagen") ? 1 : 0);
    }

    void cancelAfterTypingStillEndsTheSend() {
        SmsYaRig rig;
        rig.fe.askCode = [](const QImage&, bool, QByteArray& code) {
            code = "K7pX2"; // typed, then "Cancelar"
            return Frontend::CodeAnswer::Cancelled;
        };
        QList<SendOutcome> outcomes;
        connect(&rig.engine, &SmsEngine::sendFinished, &rig.engine, [&](const SendOutcome& o) { outcomes << o; });
        rig.send();
        rig.run({areaPage(), jpegAnswer()});
        // Left with "Cancelar": no send request, not sent, only the status bar says so.
        QCOMPARE(rig.exchanges(), 2);
        QVERIFY(!rig.running());
        QCOMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes.first().kind, SendOutcome::Kind::NotSent);
        QCOMPARE(rig.engine.view().status, QByteArray("Mensaje No Enviado :("));
        QCOMPARE(rig.engine.view().notSent, 1);
        QVERIFY(rig.fe.boxes.isEmpty());
    }

    void pagesWithoutThePictureTag_data() {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no tag") << QByteArray() << QByteArray("GET /privado/image.php? HTTP/1.0");
        QTest::newRow("other picture") << QByteArray("<img src=\"logo.gif\">")
                                       << QByteArray("GET /privado/image.php? HTTP/1.0");
        QTest::newRow("query as written") << QByteArray("<img src=\"image.php?k=a+b&t=%41\">")
                                          << QByteArray("GET /privado/image.php?k=a+b&t=%41 HTTP/1.0");
        // Bytes that would end or split the request line are escaped; the request stays one request.
        QTest::newRow("line breaks and blanks")
            << QByteArray("<img src=\"image.php?n=1 HTTP/1.1\r\nX-Evil: 1\">")
            << QByteArray("GET /privado/image.php?n=1%20HTTP/1.1%0D%0AX-Evil:%201 HTTP/1.0");
    }

    void pagesWithoutThePictureTag() {
        QFETCH(QByteArray, tag);
        QFETCH(QByteArray, line);
        SmsYaRig rig;
        rig.send();
        rig.answer(areaPage(tag));
        QCOMPARE(rig.request(), (HttpRequestText{line, "www.smsya.sim", kAuthorization}.bytes()));
    }

    void basicAuthorization_data() {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QByteArray("usuario") << QByteArray("clave") << kAuthorization;
        QTest::newRow("colon in the password") << QByteArray("ana@sms.ya") << QByteArray("p:ss w")
                                               << "Authorization: Basic " + QByteArray("ana@sms.ya:p:ss w").toBase64();
        // The account's own bytes (Windows-1252), as stored.
        QTest::newRow("accents") << W("año") << W("ñu") << QByteArray("Authorization: Basic YfFvOvF1");
        QTest::newRow("line break cannot add a header")
            << QByteArray("a\r\nX-Evil: 1") << QByteArray("b")
            << "Authorization: Basic " + QByteArray("a\r\nX-Evil: 1:b").toBase64();
    }

    void basicAuthorization() {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, line);
        SmsYaRig rig;
        rig.setAccount(user, password);
        rig.send();
        QCOMPARE(rig.request(), (HttpRequestText{"GET /privado/ HTTP/1.0", "www.smsya.sim", line}.bytes()));
    }

    void bodyValues_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("antibot");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("ordinary") << QByteArray("hola") << QByteArray("f00d") << QByteArray("K7pX2")
                                  << QByteArray("to=34612345678&msg=hola&antibot=f00d&cod=K7pX2");
        QTest::newRow("message escaped") << W("¿Qué tal?") << QByteArray("f00d") << QByteArray("K7pX2")
                                         << QByteArray("to=34612345678&msg=%BFQu%E9+tal%3F&antibot=f00d&cod=K7pX2");
        // The page's value goes back as read; what the person typed cannot add a field.
        QTest::newRow("page value as read, typed code escaped")
            << QByteArray("x") << QByteArray("a+b%2") << QByteArray("k&to=1 2")
            << QByteArray("to=34612345678&msg=x&antibot=a+b%2&cod=k%26to%3D1+2");
        QTest::newRow("no antibot field")
            << QByteArray("x") << QByteArray() << QByteArray("K") << QByteArray("to=34612345678&msg=x&antibot=&cod=K");
    }

    void bodyValues() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, antibot);
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, body);
        SmsYaRig rig;
        rig.fe.codes = {code};
        rig.send(message, "+34612345678");
        rig.answer(antibot.isEmpty() ? HttpAnswer("<img src=\"image.php?n=1\">")
                                     : areaPage("<img src=\"image.php?n=1\">", antibot));
        rig.answer(jpegAnswer());
        QVERIFY2(rig.request().endsWith("\r\n\r\n" + body), rig.request().constData());
    }

    // The Authorization line goes with SMSya's own requests only: its record keeps none afterwards, however the
    // send ended, and the other services' records never had one.
    void noAuthorizationLeftOnTheRecord_data() {
        QTest::addColumn<QList<QByteArray>>("pages");
        QTest::addColumn<bool>("refuseLast");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QList<QByteArray>>("codes");
        const QList<QByteArray> code{"K7pX2"};
        QTest::newRow("sent") << QList<QByteArray>{areaPage(), jpegAnswer(), kSent} << false << false << code;
        QTest::newRow("cancelled") << QList<QByteArray>{areaPage(), jpegAnswer()} << false << false
                                   << QList<QByteArray>{};
        QTest::newRow("refused login") << QList<QByteArray>{kUnauthorized} << false << false << code;
        QTest::newRow("no connection for the picture") << QList<QByteArray>{areaPage()} << true << false << code;
        QTest::newRow("stopped while sending") << QList<QByteArray>{areaPage(), jpegAnswer()} << false << true << code;
    }

    void noAuthorizationLeftOnTheRecord() {
        QFETCH(QList<QByteArray>, pages);
        QFETCH(bool, refuseLast);
        QFETCH(bool, stop);
        QFETCH(QList<QByteArray>, codes);
        SmsYaRig rig;
        rig.fe.codes = codes;
        rig.send();
        rig.run(pages);
        if (refuseLast)
            rig.refuse();
        if (stop) {
            QVERIFY(rig.request().contains(kAuthorization + "\r\n")); // the send request is under way
            rig.engine.stop();
        }
        QVERIFY(!rig.running());
        for (const QByteArray& request : rig.requests)
            QVERIFY(request.contains("\r\n" + kAuthorization + "\r\n"));

        // Each service has a record of its own: SMS.ac's and DanUP's are others and hold no such line either.
        const SmsObject* own = rig.engine.recordOf("SMSya");
        QVERIFY(own);
        QVERIFY(own->ExtraHeader.isEmpty());
        for (const QByteArray& other : {QByteArray("SMS.ac"), QByteArray("DanUP")}) {
            QVERIFY(rig.engine.recordOf(other) != own);
            QVERIFY(rig.engine.recordOf(other)->ExtraHeader.isEmpty());
        }
        // A request that sets only its own fields on what the record kept sends no Authorization line.
        SmsObject shared = *own;
        shared.Method = "GET ";
        shared.Version = " HTTP/1.0";
        shared.Path = "/";
        shared.HostHeader = "www.smsac.sim";
        shared.Body.clear();
        TcpTarget target;
        QCOMPARE(BuildRequest(shared, ProxySettings{}, target), BuildStatus::Ok);
        QVERIFY(!shared.BuiltText.contains("Authorization"));
    }

    void eachPictureReplacesCodigoBmp() {
        SmsYaRig rig;
        QList<QImage> files;
        rig.fe.askCode = [&](const QImage& picture, bool, QByteArray& code) {
            files << picture;
            code = "x";
            return Frontend::CodeAnswer::Entered;
        };
        const CodePicture first("AAAAA", 150, 50, 4);
        const CodePicture second("ZZZZZ", 150, 50, 4);
        for (const CodePicture* p : {&first, &second}) {
            rig.send();
            rig.run({areaPage(), pictureAnswer(p->toJpeg()), kWrongCode});
        }
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0).size(), QSize(150, 50));
        QVERIFY(files.at(0) != files.at(1));
        // What the window showed is what the file holds: the last picture, as libjpeg decoded it.
        const QImage last(rig.dir.file(QStringLiteral("codigo.bmp")), "BMP");
        QCOMPARE(last.convertToFormat(QImage::Format_RGB32),
                 DecodeJpeg(second.toJpeg()).convertToFormat(QImage::Format_RGB32));
    }

    void debugTraceHidesTheBasicLogin() {
        SmsYaRig rig;
        rig.engine.setDebugTrace(true);
        rig.send();
        rig.answer(kUnauthorized);
        QCOMPARE(rig.fe.debugTexts.size(), 1);
        QVERIFY(rig.fe.debugTexts.first().contains("\r\nAuthorization: Basic ****\r\n"));
        QVERIFY(!rig.fe.debugTexts.first().contains("dXN1YXJpbzpjbGF2ZQ=="));
    }

    void refusedConnection() {
        SmsYaRig rig;
        rig.send();
        rig.refuse();
        QCOMPARE(rig.lastBox().text, W("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con www.smsya.sim"));
    }

    // The picture arriving in awkward pieces is the same picture.
    void answersInChunks() {
        SmsYaRig rig;
        rig.fe.codes = {"K7pX2"};
        const QByteArray jpeg = CodePicture("K7pX2", 150, 50, 4).toJpeg();
        rig.send();
        rig.run({areaPage(), pictureAnswer(jpeg), kSent}, 7);
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.fe.pictures.first().convertToFormat(QImage::Format_RGB32),
                 DecodeJpeg(jpeg).convertToFormat(QImage::Format_RGB32));
    }

    // Real sockets against the simulated site: Basic authentication, the JPEG code, one SMS a day.
    void againstTheSimulator() {
        SimRig s;
        QVERIFY(s.rig.send(W("Hola, ¿qué tal?"), "612345678"));
        QCOMPARE(s.rig.engine.view().sent, 1);
        QCOMPARE(s.rig.fe.pictures.size(), 1);
        QCOMPARE(s.rig.fe.pictures.first().size(), QSize(150, 50));
        QCOMPARE(s.sim.deliveries().size(), 1);
        QCOMPARE(s.sim.deliveries().first().number, QByteArray("34612345678"));
        QCOMPARE(s.sim.deliveries().first().message, W("Hola, ¿qué tal?"));
        QVERIFY(s.site->sentToday("demo"));

        QVERIFY(s.rig.send("otra", "612345678"));
        QCOMPARE(s.rig.fe.boxes.last().text, W("¡¡Mensaje NO enviado al servidor SMS!! Sólo puedes enviar 1 SMS cada "
                                               "24 horas"));
        QCOMPARE(s.sim.deliveries().size(), 1);
    }

    void againstTheSimulatorWrongCodeAndPassword() {
        SimRig s;
        s.rig.fe.askCode = [](const QImage&, bool, QByteArray& code) {
            code = "nope";
            return Frontend::CodeAnswer::Entered;
        };
        QVERIFY(s.rig.send());
        QCOMPARE(s.rig.fe.boxes.last().text,
                 W("¡¡Mensaje NO enviado al servidor SMS!! Código de verificación incorrecto"));

        SimRig bad("mala");
        QVERIFY(bad.rig.send());
        QCOMPARE(bad.rig.fe.boxes.last().text,
                 W("¡¡Mensaje NO enviado al servidor SMS!! Nombre de usuario y/o contraseña no válidos"));
        QVERIFY(bad.rig.fe.pictures.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSmsYa)
#include "tst_smsya.moc"
