#include "gatewayrig.h"

#include "base/cp1252.h"

#include <QtTest>

namespace {

// The program's support page with the three pieces of the login form.
QByteArray supportPage(const QByteArray& login, const QByteArray& pass, const QByteArray& extra) {
    QByteArray body = "<html><body><form>";
    if (!login.isNull())
        body += "<input type=\"hidden\" name=\"login\" value=\"" + login + "\">";
    if (!pass.isNull())
        body += "<input type=\"hidden\" name=\"pass\" value=\"" + pass + "\">";
    if (!extra.isNull())
        body += "<input type=\"hidden\" name=\"extra\" value=\"" + extra + "\">";
    return HttpAnswer(body + "</form></body></html>");
}

struct QuefuedeRig : GatewayRig {
    QuefuedeRig() : GatewayRig("Quefuede", "demo", "demo") {}
};

// Hands a gateway the answer of a given step, outside any send, and counts what it does with it.
class AnswerContext : public SendContext {
public:
    AnswerContext(SmsEngine& engine, int step, QByteArray answer)
        : m_engine(engine), m_step(step), m_answer(std::move(answer)) {}

    int step() const override { return m_step; }
    void setStep(int step) override { m_step = step; }
    const QByteArray& answer() const override { return m_answer; }
    bool pointsOnly() const override { return false; }
    const QByteArray& recipient() const override { return m_recipient; }
    QByteArray messageText() const override { return {}; }
    QByteArray accountUser() const override { return "demo"; }
    QByteArray accountPassword() const override { return "demo"; }
    const SendChoices& choices() const override { return m_choices; }
    ServiceSettings& stored() override { return m_engine.profile().serviceSettings; }
    const EndpointDirectory& endpointDirectory() const override { return m_engine.endpoints(); }
    Frontend& frontend() override { return m_engine.frontend(); }
    QString dataDir() const override { return m_engine.dataDir(); }
    bool exchange(SmsObject&, int, const QByteArray&) override {
        ++exchanges;
        return true;
    }
    void dialogue(const LineDialogue&) override { ++exchanges; }
    QByteArray dialogueReply(int) const override { return {}; }
    void setStatus(const QByteArray&) override {}
    void setProgress(int) override {}
    void finish(const Report&) override { ++finishes; }
    void stop() override { ++finishes; }
    void openBrowser() override { ++browsers; }

    int exchanges = 0;
    int finishes = 0;
    int browsers = 0;

private:
    SmsEngine& m_engine;
    int m_step;
    QByteArray m_answer;
    QByteArray m_recipient = "34612345678";
    SendChoices m_choices;
};

} // namespace

class TestQuefuede : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void supportPageRequest() {
        QuefuedeRig rig;
        // Nothing of an earlier send goes along.
        rig.send();
        rig.answer(supportPage("usuario=", "&clave=", "&entrar=Entrar"));
        QCOMPARE(rig.fe.browsers, QList<QByteArray>{"Quefuede"});
        rig.send();
        QCOMPARE(rig.engine.view().status, QByteArray("Obteniendo web de acceso..."));
        QCOMPARE(rig.engine.readLimit(), 0);
        QCOMPARE(rig.net.last()->host, QByteArray("127.0.0.1"));
        QCOMPARE(rig.request(),
                 (HttpRequestText{"GET /tarvelo/quefuede.html HTTP/1.0", "soporte.tarvelo.sim"}.bytes()));
    }

    // The pieces stand around the Quefuede account in the browser's login body exactly as the page gives them.
    void loginPiecesFromTheSupportPage_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("field names around the account")
            << supportPage("usuario=", "&clave=", "&entrar=Entrar") << QByteArray("demo") << QByteArray("demo")
            << QByteArray("usuario=demo&clave=demo&entrar=Entrar");
        QTest::newRow("prefix, separator with the second name, trailing fields")
            << supportPage("f=1&user=", "&pwd=", "&ok=S%ED&lang=es") << QByteArray("ana") << QByteArray("x y")
            << QByteArray("f=1&user=ana&pwd=x+y&ok=S%ED&lang=es");
        QTest::newRow("missing field is an empty piece")
            << supportPage("usuario=", QByteArray(), "&entrar=1") << QByteArray("demo") << QByteArray("demo")
            << QByteArray("usuario=demodemo&entrar=1");
        QTest::newRow("not a support page") << HttpAnswer("<html><body>En obras</body></html>") << QByteArray("demo")
                                            << QByteArray("demo") << QByteArray("demodemo");
        // What the person typed cannot add fields; what the page published goes in as it stands.
        QTest::newRow("account cannot add fields")
            << supportPage("usuario=", "&clave=", "") << QByteArray("ana&admin=1") << QByteArray("p=q\r\n")
            << QByteArray("usuario=ana%26admin%3D1&clave=p%3Dq%0D%0A");
    }

    void loginPiecesFromTheSupportPage() {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, body);
        QuefuedeRig rig;
        rig.setAccount(user, password);
        rig.send();
        rig.answer(page, 9);
        QCOMPARE(rig.exchanges(), 1);
        QCOMPARE(rig.fe.browsers, QList<QByteArray>{"Quefuede"});
        QCOMPARE(rig.engine.browserLoginBody(), body);
    }

    // The send is over when the window opens: nothing counted, no box, the buttons as when idle.
    void browserTakesOverFromAStoppedSend() {
        QuefuedeRig rig;
        rig.send();
        rig.answer(supportPage("usuario=", "&clave=", "&entrar=Entrar"));
        QVERIFY(!rig.running());
        QVERIFY(rig.engine.view().enviarEnabled);
        QCOMPARE(rig.engine.step(), 1);
        QCOMPARE(rig.engine.browserService(), QByteArray("Quefuede")); // what the window reads
        QCOMPARE(rig.engine.view().status, SmsEngine::idleText());
        QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
        QVERIFY(rig.fe.boxes.isEmpty());
        // The window logs in with the page's pieces around the account.
        QCOMPARE(rig.engine.browserLoginBody(), QByteArray("usuario=demo&clave=demo&entrar=Entrar"));
    }

    void answerOfAnotherStepIsIgnored() {
        QuefuedeRig rig;
        // An earlier send took its pieces from the support page.
        rig.send();
        rig.answer(supportPage("antes=", "&c=", "&x=1"));
        QCOMPARE(rig.fe.browsers.size(), 1);
        AnswerContext c(rig.engine, 2, supportPage("usuario=", "&clave=", "&entrar=Entrar"));
        rig.engine.gateways().find("Quefuede")->Desconecta(c);
        QCOMPARE(rig.engine.browserLoginBody(), QByteArray("antes=demo&c=demo&x=1"));
        QCOMPARE(c.browsers, 0);
        QCOMPARE(c.exchanges, 0);
        QCOMPARE(c.finishes, 0);
        QCOMPARE(rig.fe.browsers.size(), 1);
        QCOMPARE(rig.exchanges(), 1);
    }

    // An unreachable support host ends the send like every other service.
    void supportHostUnreachable() {
        QuefuedeRig rig;
        rig.send();
        rig.refuse();
        QVERIFY(!rig.running());
        QCOMPARE(rig.lastBox().text,
                 W("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con soporte.tarvelo.sim"));
        QCOMPARE(rig.engine.view().notSent, 1);
        QVERIFY(rig.fe.browsers.isEmpty());
    }

    // Real sockets, the support page arriving in small chunks.
    void overRealSocketsInChunks() {
        SocketRig rig("Quefuede", "demo", "demo");
        Endpoint support = rig.engine.endpoints().get(QStringLiteral("Soporte"));
        support.address = "127.0.0.1";
        support.port = rig.server.port();
        rig.engine.endpoints().set(QStringLiteral("Soporte"), support);
        rig.server.enqueue(supportPage("usuario=", "&clave=", "&entrar=Entrar"), 5);
        QVERIFY(rig.send());
        QCOMPARE(rig.server.requests.size(), 1);
        QVERIFY(rig.server.requests.first().startsWith("GET /tarvelo/quefuede.html HTTP/1.0\r\n"));
        QCOMPARE(rig.fe.browsers, QList<QByteArray>{"Quefuede"});
        QCOMPARE(rig.engine.browserLoginBody(), QByteArray("usuario=demo&clave=demo&entrar=Entrar"));
    }

    // The browser reaches the site at its web address when one is given, else at its host.
    void sitePages() {
        QuefuedeRig rig;
        const BrowserScript* script = rig.engine.gateways().find("Quefuede")->browser();
        QVERIFY(script);
        // The SMS page, as the window opens it after the login.
        const QByteArray smsPage = script->browserOpened(2).path;
        QCOMPARE(smsPage, QByteArray("/sms.asp"));
        QCOMPARE(BrowserRoot(rig.engine.endpoints(), script->browserSite()) + smsPage,
                 QByteArray("http://www.quefuede.sim:8780/sms.asp"));
        Endpoint e = rig.engine.endpoints().get(QStringLiteral("Quefuede"));
        e.url = "http://www.quefuede.sim.localhost:9000/";
        rig.engine.endpoints().set(QStringLiteral("Quefuede"), e);
        QCOMPARE(BrowserRoot(rig.engine.endpoints(), script->browserSite()) + smsPage,
                 QByteArray("http://www.quefuede.sim.localhost:9000/sms.asp"));
        QCOMPARE(rig.engine.serviceUrl(), QByteArray("http://www.quefuede.sim.localhost:9000/"));
    }
};

QTEST_GUILESS_MAIN(TestQuefuede)
#include "tst_quefuede.moc"
