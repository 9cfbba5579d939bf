#include "gatewayrig.h"

#include "base/cp1252.h"
#include "engine/dialoguerunner.h"
#include "gateways/correoorange.h"
#include "simserver.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QByteArray kAliasWarning = W("El teléfono destinatario del SMS parece no estar registrado en Correo Orange.\r\n"
                                   "Para usar este servicio debe registrarse llamando al 222 (llamada no gratuita)");
const QByteArray kSentBox = W("¡¡Mensaje enviado con éxito al servidor SMS!!");
const QByteArray kNotSentBox = W("¡¡Mensaje NO enviado al servidor SMS!!");

QByteArray padded(const QByteArray& text) {
    return text.leftJustified(93, ' ') + '#';
}

// The data lines the mail carries, without the closing ".".
QByteArray mailData(const QByteArray& to, const QByteArray& t) {
    return "To: " + to + "\r\nFrom:<" + t + ">\r\nSubject: SMS\r\n\r\nSMS enviado con Tarvelo\r\n";
}

// An accepting server's reply lines, one per line the dialogue reads.
const QList<QByteArray> kAccepted = {
    "220 correo.orange.sim ESMTP",         "250 correo.orange.sim",        "250 2.1.0 Ok", "250 2.1.5 Ok",
    "354 End data with <CR><LF>.<CR><LF>", "250 Mail queued for delivery", "221 2.0.0 Bye"};

struct MailRig : GatewayRig {
    MailRig() : GatewayRig("Correo Orange") {}

    FakeConnection* connection() { return net.last(); }

    // Delivers one reply line in chunks of chunkSize bytes (0: at once) and checks that nothing is written before
    // the line is complete. Returns what the dialogue wrote in answer.
    QByteArray reply(const QByteArray& line, int chunkSize = 0) {
        FakeConnection* c = connection();
        const QByteArray bytes = line + "\r\n";
        const qsizetype before = c->written.size();
        const int step = chunkSize > 0 ? chunkSize : int(bytes.size());
        for (qsizetype at = 0; at < bytes.size(); at += step) {
            if (c->written.size() != before)
                qFatal("written before the reply line was complete");
            c->deliver(bytes.mid(at, step));
        }
        return c->written.mid(before);
    }
};

// A real SMTP server: aiosmtpd on a free loopback port that refuses one recipient as the operator does and prints
// each mail it accepts.
class AioSmtpd {
public:
    ~AioSmtpd() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    static QString python() {
        // Debian's own interpreter, which sees the python3-aiosmtpd package whatever else is on the PATH.
        if (QFile::exists(QStringLiteral("/usr/bin/python3")))
            return QStringLiteral("/usr/bin/python3");
        return QStandardPaths::findExecutable(QStringLiteral("python3"));
    }

    // Starts the server; an empty text means it runs, anything else says why not.
    QString start(const QByteArray& refusedNumber) {
        static const char script[] = R"PY(
import asyncio, sys
from aiosmtpd.smtp import SMTP

REFUSED = sys.argv[1] + "@"

class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith(REFUSED):
            return "550 5.1.1 unknown or illegal alias"
        envelope.rcpt_tos.append(address)
        return "250 2.1.5 Ok"

    async def handle_DATA(self, server, session, envelope):
        print("RCPT", ",".join(envelope.rcpt_tos), flush=True)
        print("DATA", envelope.content.hex(), flush=True)
        return "250 Mail queued for delivery"

async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(Handler(), hostname="aiosmtpd.test"), "127.0.0.1", 0)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()

asyncio.run(main())
)PY";
        const QString program = python();
        if (program.isEmpty())
            return QStringLiteral("python3 is missing");
        m_process.setProgram(program);
        m_process.setArguments({QStringLiteral("-c"), QString::fromLatin1(script), QString::fromLatin1(refusedNumber)});
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return QStringLiteral("python3 did not start");
        while (!m_out.contains('\n')) {
            if (!m_process.waitForReadyRead(20000)) {
                return QStringLiteral("aiosmtpd did not start (is python3-aiosmtpd installed? scripts/setup installs "
                                      "it):\n") +
                       QString::fromLocal8Bit(m_process.readAllStandardError());
            }
            m_out += m_process.readAllStandardOutput();
        }
        const QByteArray first = m_out.left(m_out.indexOf('\n'));
        m_out.remove(0, first.size() + 1);
        m_port = first.startsWith("PORT ") ? first.mid(5).toInt() : 0;
        return m_port > 0 ? QString() : QStringLiteral("unexpected output: ") + QString::fromLocal8Bit(first);
    }

    int port() const { return m_port; }

    // The lines printed so far for accepted mail.
    QList<QByteArray> lines() {
        m_out += m_process.readAllStandardOutput();
        QList<QByteArray> out = m_out.split('\n');
        out.removeAll(QByteArray());
        return out;
    }

private:
    QProcess m_process;
    QByteArray m_out;
    int m_port = 0;
};

void pointMailAt(SmsEngine& engine, int port) {
    Endpoint e = engine.endpoints().get(QStringLiteral("CorreoOrange"));
    e.address = "127.0.0.1";
    e.port = port;
    engine.endpoints().set(QStringLiteral("CorreoOrange"), e);
}

} // namespace

class TestCorreoOrange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mailText_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("t");
        QTest::newRow("comma becomes a full stop") << QByteArray("Hola, que tal") << padded("Hola. que tal");
        const QByteArray m92 = QByteArray("0123456789").repeated(9) + "ab";
        QTest::newRow("92 characters: one blank, then #") << m92 << m92 + " #";
        const QByteArray m93 = m92 + "c";
        QTest::newRow("93 characters: just #") << m93 << m93 + "#";
        QTest::newRow("longer: the first 93") << m93 + "defg" << m93 + "#";
        QTest::newRow("empty") << QByteArray() << padded({});
        QTest::newRow("accents stay") << W("¿Qué, tal?") << padded(W("¿Qué. tal?"));
        // Nothing the message holds can end the address or the command line.
        QTest::newRow("line ends and angle brackets")
            << QByteArray("a>\r\nRCPT TO:<x@y>\nb\rc<") << padded("a   RCPT TO: x@y  b c ");
    }

    void mailText() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, t);
        QCOMPARE(MailText(message), t);
        QCOMPARE(MailText(message).size(), 94);
    }

    // Success counts only in the reply to the end of the message, with a 2xx code; the alias text anywhere.
    void mailResult_data() {
        QTest::addColumn<QByteArray>("endOfMessage");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("2.5.0") << QByteArray("250 2.5.0 Ok.") << QByteArray("220 hola\r\n250 2.5.0 Ok.\r\n")
                               << int(MailResult::Sent);
        QTest::newRow("queued") << QByteArray("250 Mail queued for delivery") << QByteArray() << int(MailResult::Sent);
        QTest::newRow("success text elsewhere only")
            << QByteArray("554 5.7.1 Rejected") << QByteArray("220 hola\r\n250 2.5.0 Ok.\r\n554 5.7.1 Rejected\r\n")
            << int(MailResult::NotSent);
        QTest::newRow("success text under a refusal code")
            << QByteArray("554 250 Mail queued for delivery") << QByteArray() << int(MailResult::NotSent);
        QTest::newRow("success, and the alias text earlier")
            << QByteArray("250 Mail queued for delivery") << QByteArray("550 unknown or illegal alias\r\n")
            << int(MailResult::Sent);
        QTest::newRow("alias") << QByteArray("503 need RCPT") << QByteArray("550 unknown or illegal alias")
                               << int(MailResult::UnknownAlias);
        QTest::newRow("case matters") << QByteArray("250 MAIL QUEUED FOR DELIVERY")
                                      << QByteArray("550 Unknown or illegal alias") << int(MailResult::NotSent);
        QTest::newRow("other") << QByteArray("421 go away") << QByteArray("421 go away") << int(MailResult::NotSent);
        QTest::newRow("empty") << QByteArray() << QByteArray() << int(MailResult::NotSent);
    }

    void mailResult() {
        QFETCH(QByteArray, endOfMessage);
        QFETCH(QByteArray, answer);
        QFETCH(int, result);
        QCOMPARE(int(CheckMailAnswer(endOfMessage, answer)), result);
    }

    // The whole dialogue, byte for byte, with the server's lines arriving whole or in awkward pieces.
    void dialogue_data() {
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("whole lines") << 0;
        QTest::newRow("one byte at a time") << 1;
        QTest::newRow("chunks of 7") << 7;
    }

    void dialogue() {
        QFETCH(int, chunkSize);
        MailRig rig;
        rig.send("Hola, que tal", "655123456");
        QCOMPARE(rig.engine.view().status, QByteArray("Conectando..."));
        FakeConnection* c = rig.connection();
        QVERIFY(c);
        QCOMPARE(c->host, QByteArray("127.0.0.1"));
        QCOMPARE(c->port, quint16(EndpointDirectory::kDefaultSimSmtpPort));
        c->accept();
        QCOMPARE(c->written, QByteArray()); // the server speaks first

        const QByteArray t = padded("Hola. que tal");
        const QByteArray to = "655123456@orangemail.sim";
        const QList<QByteArray> writes = {"HELO tarvelo\r\n", "MAIL FROM: <" + t + ">\r\n", "RCPT TO: <" + to + ">\r\n",
                                          "DATA\r\n",         mailData(to, t) + ".\r\n",    "QUIT\r\n",
                                          QByteArray()};
        const QList<int> progress = {20, 20, 40, 40, 80, 80};
        for (int i = 0; i < kAccepted.size() - 1; ++i) {
            QCOMPARE(rig.reply(kAccepted.at(i), chunkSize), writes.at(i));
            QCOMPARE(rig.engine.view().progress, progress.at(i));
            QCOMPARE(rig.engine.view().status, QByteArray("Enviando..."));
            QVERIFY(rig.running());
            QVERIFY(!c->aborted);
        }
        QCOMPARE(rig.reply(kAccepted.last(), chunkSize), QByteArray());

        QVERIFY(c->aborted); // closed after QUIT
        QCOMPARE(rig.engine.answer(), kAccepted.join("\r\n") + "\r\n");
        QCOMPARE(rig.engine.pendingRequest(), QByteArray());
        QVERIFY(!rig.running());
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, kSentBox);
        QCOMPARE(rig.lastBox().icon, Frontend::Icon::Information);
        QCOMPARE(rig.engine.view().status, QByteArray("Mensaje Enviado :)"));
        QCOMPARE(rig.net.count(), 1);
    }

    // Replies can only come after their command: a server that sends them all at once, without reading, has not
    // answered the commands and the message is not sent.
    void repliesAheadOfTheCommands_data() {
        QTest::addColumn<bool>("close");
        QTest::newRow("then closes") << true;
        QTest::newRow("then waits") << false;
    }

    void repliesAheadOfTheCommands() {
        QFETCH(bool, close);
        MailRig rig;
        rig.engine.options().MailTimeoutSeconds = 1;
        rig.send("Hola", "655123456");
        QPointer<FakeConnection> c = rig.connection();
        c->accept();
        c->deliver(kAccepted.join("\r\n") + "\r\n");
        if (close)
            c->peerClose();
        else
            QTRY_VERIFY_WITH_TIMEOUT(!rig.running(), 10000);
        QVERIFY(!rig.running());
        QCOMPARE(rig.engine.view().sent, 0);
        QCOMPARE(rig.engine.view().notSent, 1);
        QCOMPARE(rig.lastBox().text, kNotSentBox + " Error al conectar con correo.orange.sim");
    }

    // A reply of several lines ("250-...") is one reply: its last line decides, and the next command waits for it.
    void multiLineReplies() {
        MailRig rig;
        rig.send("Hola", "655123456");
        FakeConnection* c = rig.connection();
        c->accept();
        QCOMPARE(rig.reply("220-correo.orange.sim ESMTP"), QByteArray());
        QCOMPARE(rig.reply("220 bienvenido"), QByteArray("HELO tarvelo\r\n"));
        QCOMPARE(rig.reply("250-correo.orange.sim"), QByteArray());
        QVERIFY(rig.reply("250 ok").startsWith("MAIL FROM: <"));
        for (int i = 2; i < 5; ++i)
            rig.reply(kAccepted.at(i));
        QCOMPARE(rig.reply("250-2.0.0 Ok: queued"), QByteArray());
        QCOMPARE(rig.reply("250 Mail queued for delivery"), QByteArray("QUIT\r\n"));
        rig.reply(kAccepted.last());
        QVERIFY(!rig.running());
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.engine.answer(),
                 "220-correo.orange.sim ESMTP\r\n220 bienvenido\r\n250-correo.orange.sim\r\n250 ok\r\n" +
                     kAccepted.mid(2, 3).join("\r\n") +
                     "\r\n250-2.0.0 Ok: queued\r\n250 Mail queued for delivery\r\n221 2.0.0 Bye\r\n");
    }

    // A line beyond the line reader's limit is split, not refused: its rest is the next reply.
    void overlongLineIsSplit() {
        MailRig rig;
        rig.send("Hola", "655123456");
        FakeConnection* c = rig.connection();
        c->accept();
        const QByteArray longGreeting = "220 " + QByteArray(20000, 'x');
        const QByteArray bytes = longGreeting + "\r\n";
        for (qsizetype at = 0; at < bytes.size(); at += 4096)
            c->deliver(bytes.mid(at, 4096));
        QCOMPARE(c->written, "HELO tarvelo\r\nMAIL FROM: <" + padded("Hola") + ">\r\n");
        const int limit = DialogueRunner::kMaxLineLength;
        QCOMPARE(rig.engine.answer(), longGreeting.left(limit) + "\r\n" + longGreeting.mid(limit) + "\r\n");
    }

    // The server's name, address, port, domain and HELO name all come from the endpoint directory.
    void endpointFromTheDirectory() {
        MailRig rig;
        Endpoint e;
        e.host = "smtp.orange.test";
        e.address = "10.1.2.3";
        e.port = 2525;
        e.domain = "sms.orange.test";
        e.helo = "pc-de-ana";
        rig.engine.endpoints().set(QStringLiteral("CorreoOrange"), e);
        rig.send("x", "+34655123456");
        FakeConnection* c = rig.connection();
        QCOMPARE(c->host, QByteArray("10.1.2.3"));
        QCOMPARE(c->port, quint16(2525));
        c->accept();
        QCOMPARE(rig.reply("220 hola"), QByteArray("HELO pc-de-ana\r\n"));
        rig.reply("250 hola");
        QCOMPARE(rig.reply("250 Ok"), QByteArray("RCPT TO: <655123456@sms.orange.test>\r\n"));
        rig.reply("250 Ok");
        QVERIFY(rig.reply("354 go").startsWith("To: 655123456@sms.orange.test\r\n"));
        // A failure names the server by its host name.
        c->peerClose();
        QCOMPARE(rig.lastBox().text, kNotSentBox + " Error al conectar con smtp.orange.test");
    }

    void outcomes_data() {
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QList<QByteArray>>("boxes"); // texts in order

        QTest::newRow("queued") << kAccepted << 1 << QByteArray("Mensaje Enviado :)") << QList<QByteArray>{kSentBox};
        QList<QByteArray> ok250 = kAccepted;
        ok250[5] = "250 2.5.0 Ok.";
        QTest::newRow("2.5.0 Ok.") << ok250 << 1 << QByteArray("Mensaje Enviado :)") << QList<QByteArray>{kSentBox};

        // Refused at RCPT; every later line answers a different command than the one just written.
        const QList<QByteArray> alias = {"220 correo.orange.sim ESMTP",
                                         "250 correo.orange.sim",
                                         "250 2.1.0 Ok",
                                         "550 5.1.1 <655000000@orangemail.sim>: unknown or illegal alias",
                                         "503 5.5.1 Error: need RCPT command",
                                         "500 5.5.2 Error: command not recognized",
                                         "500 5.5.2 Error: command not recognized"};
        QTest::newRow("unknown alias: the warning, no failure box")
            << alias << 0 << QByteArray("Mensaje No Enviado :(") << QList<QByteArray>{kAliasWarning};

        // The success text in the reply to QUIT, after a refused recipient, is no success.
        QList<QByteArray> both = alias;
        both[6] = "250 Mail queued for delivery";
        QTest::newRow("alias, and a success text after the message: the warning")
            << both << 0 << QByteArray("Mensaje No Enviado :(") << QList<QByteArray>{kAliasWarning};

        // A greeting of the success text's words, then the message refused.
        QList<QByteArray> refused = kAccepted;
        refused[1] = "250 2.5.0 Ok.";
        refused[5] = "554 5.7.1 Message rejected";
        QTest::newRow("success words before, refused at the end: not sent")
            << refused << 0 << QByteArray("Mensaje No Enviado :(") << QList<QByteArray>{kNotSentBox};

        QList<QByteArray> otherWording = kAccepted;
        otherWording[5] = "250 2.0.0 Ok: queued as 4F2A1";
        QTest::newRow("accepted in other words: not sent")
            << otherWording << 0 << QByteArray("Mensaje No Enviado :(") << QList<QByteArray>{kNotSentBox};
    }

    void outcomes() {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(int, sent);
        QFETCH(QByteArray, status);
        QFETCH(QList<QByteArray>, boxes);
        MailRig rig;
        rig.send("Hola", "655000000");
        rig.connection()->accept();
        for (const QByteArray& line : replies)
            rig.reply(line, 5);
        QVERIFY(!rig.running());
        QCOMPARE(rig.engine.view().sent, sent);
        QCOMPARE(rig.engine.view().notSent, 1 - sent);
        QCOMPARE(rig.engine.view().status, status);
        QList<QByteArray> texts;
        for (const ScriptedFrontend::Box& b : std::as_const(rig.fe.boxes))
            texts << b.text;
        QCOMPARE(texts, boxes);
        if (boxes.first() == kAliasWarning) {
            QCOMPARE(rig.lastBox().icon, Frontend::Icon::Warning);
            QCOMPARE(rig.lastBox().caption, QByteArray("Tarvelo"));
        }
    }

    // Every failure ends the send at once, closes the connection and names the mail server.
    void failures_data() {
        QTest::addColumn<int>("repliesFirst"); // whole reply lines of an accepting server before the failure
        QTest::addColumn<QByteArray>("then");  // a part line before the failure
        QTest::addColumn<QByteArray>("how");   // "refuse", "close" or "timeout"

        QTest::newRow("refused") << 0 << QByteArray() << QByteArray("refuse");
        QTest::newRow("closed before the greeting") << 0 << QByteArray() << QByteArray("close");
        QTest::newRow("closed after DATA") << 5 << QByteArray() << QByteArray("close");
        QTest::newRow("closed in the middle of a line") << 2 << QByteArray("250 2.1") << QByteArray("close");
        QTest::newRow("no greeting in time") << 0 << QByteArray() << QByteArray("timeout");
        QTest::newRow("slow reply to RCPT") << 3 << QByteArray() << QByteArray("timeout");
        QTest::newRow("half a line in time is not enough") << 1 << QByteArray("250 tarv") << QByteArray("timeout");
    }

    void failures() {
        QFETCH(int, repliesFirst);
        QFETCH(QByteArray, then);
        QFETCH(QByteArray, how);
        MailRig rig;
        rig.engine.options().MailTimeoutSeconds = 1;
        rig.send("Hola", "655123456");
        // The engine lets an ended connection go later: the time-out case may see it deleted.
        QPointer<FakeConnection> c = rig.connection();
        if (how == "refuse") {
            c->refuse();
        } else {
            c->accept();
            for (int i = 0; i < repliesFirst; ++i)
                rig.reply(kAccepted.at(i));
            if (!then.isEmpty())
                c->deliver(then);
            if (how == "close") {
                c->peerClose();
            } else {
                QVERIFY(rig.running());
                QTRY_VERIFY_WITH_TIMEOUT(!rig.running(), 10000);
            }
        }
        QVERIFY(!rig.running());
        QVERIFY(how == "refuse" || !c || c->aborted);
        QCOMPARE(rig.engine.view().notSent, 1);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.lastBox().text, kNotSentBox + " Error al conectar con correo.orange.sim");
        QCOMPARE(rig.lastBox().icon, Frontend::Icon::Error);
        QVERIFY(rig.engine.statusTimerActive());
        // What the server says afterwards changes nothing.
        if (c) {
            const QByteArray written = c->written;
            c->deliver("250 Mail queued for delivery\r\n");
            QCOMPARE(c->written, written);
        }
        QCOMPARE(rig.engine.view().sent, 0);
    }

    // The HTTP proxy has nothing to do with mail, even when it is switched on but not set up.
    void proxyOnStillConnectsDirectly_data() {
        QTest::addColumn<QByteArray>("proxyHost");
        QTest::newRow("proxy set up") << QByteArray("proxy.example");
        QTest::newRow("proxy not set up") << QByteArray();
    }

    void proxyOnStillConnectsDirectly() {
        QFETCH(QByteArray, proxyHost);
        MailRig rig;
        rig.engine.options().UsarProxy = true;
        rig.engine.options().ProxyHost = proxyHost;
        rig.engine.options().ProxyPort = proxyHost.isEmpty() ? QByteArray() : QByteArray("3128");
        rig.engine.options().ProxyUser = "pepe";
        rig.engine.options().ProxyPass = "secreta";
        rig.send("Hola", "655123456");
        QCOMPARE(rig.connection()->host, QByteArray("127.0.0.1"));
        QCOMPARE(rig.connection()->port, quint16(EndpointDirectory::kDefaultSimSmtpPort));
        rig.connection()->accept();
        for (const QByteArray& line : kAccepted)
            rig.reply(line);
        QVERIFY(!rig.connection()->written.contains("Proxy"));
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QVERIFY(rig.fe.configPages.isEmpty());
    }

    void pararMidDialogue() {
        MailRig rig;
        rig.engine.options().MailTimeoutSeconds = 1;
        rig.send("Hola", "655123456");
        QPointer<FakeConnection> c = rig.connection(); // let go after Parar: it may be deleted while waiting
        c->accept();
        rig.reply(kAccepted.at(0));
        rig.reply(kAccepted.at(1));
        rig.engine.stop();
        QVERIFY(c->aborted);
        QCOMPARE(rig.engine.view().status, SmsEngine::idleText());
        QCOMPARE(rig.engine.view().progress, 0);
        QVERIFY(rig.engine.view().enviarEnabled && !rig.engine.view().pararEnabled);

        // Neither the rest of the replies nor the time-out bring anything back.
        const QByteArray written = c->written;
        for (int i = 2; i < kAccepted.size(); ++i)
            c->deliver(kAccepted.at(i) + "\r\n");
        c->peerClose();
        QCOMPARE(c->written, written);
        QTest::qWait(1500);
        if (c)
            QCOMPARE(c->written, written);
        QVERIFY(rig.fe.boxes.isEmpty());
        QCOMPARE(rig.engine.view().sent + rig.engine.view().notSent, 0);
        QCOMPARE(rig.engine.view().status, SmsEngine::idleText());
    }

    // The next send starts afresh, whatever the previous one left behind.
    void secondSendOnAFreshConnection() {
        MailRig rig;
        rig.send("uno", "655123456");
        rig.connection()->accept();
        rig.reply(kAccepted.at(0));
        rig.reply(kAccepted.at(1) + "\r\n250 extra line the first send never read");
        rig.engine.stop();
        rig.send("dos", "655123456");
        QCOMPARE(rig.net.count(), 2);
        rig.connection()->accept();
        for (const QByteArray& line : kAccepted)
            rig.reply(line);
        QCOMPARE(rig.engine.answer(), kAccepted.join("\r\n") + "\r\n");
        QVERIFY(rig.connection()->written.contains("MAIL FROM: <" + padded("dos") + ">"));
        QCOMPARE(rig.engine.view().sent, 1);
    }

    void debugTraceShowsTheReplies() {
        MailRig rig;
        rig.engine.setDebugTrace(true);
        rig.send("Hola", "655123456");
        rig.connection()->accept();
        for (const QByteArray& line : kAccepted)
            rig.reply(line);
        QCOMPARE(rig.fe.debugTexts, QList<QByteArray>{"\r\n" + kAccepted.join("\r\n") + "\r\n"});
        QCOMPARE(rig.engine.view().sent, 1);
    }

    // Real sockets against the simulator's mail gateway, with the proxy switched on and pointing nowhere.
    void simulatorGateway_data() {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<bool>("registered");
        QTest::newRow("registered demo number") << QByteArray("655123456") << true;
        QTest::newRow("unknown number") << QByteArray("655000000") << false;
    }

    void simulatorGateway() {
        QFETCH(QByteArray, number);
        QFETCH(bool, registered);
        SimServer sim;
        QVERIFY(sim.start());
        SocketRig rig("Correo Orange");
        pointMailAt(rig.engine, sim.smtpPort());
        rig.engine.options().UsarProxy = true;
        rig.engine.options().ProxyHost = "127.0.0.1";
        rig.engine.options().ProxyPort = "1";
        QVERIFY(rig.send("Hola, que tal", number));
        QCOMPARE(rig.engine.view().sent, registered ? 1 : 0);
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.fe.boxes.first().text, registered ? kSentBox : kAliasWarning);
        QCOMPARE(sim.deliveries().size(), registered ? 1 : 0);
        if (registered) {
            QCOMPARE(sim.deliveries().first().service, QStringLiteral("Correo Orange"));
            QCOMPARE(sim.deliveries().first().number, number);
            QCOMPARE(sim.deliveries().first().message, QByteArray("Hola. que tal"));
        }
    }

    // A real SMTP server that refuses one recipient as the operator does.
    void realSmtpServer() {
        AioSmtpd server;
        const QString why = server.start("655000000");
        if (!why.isEmpty())
            QFAIL(qPrintable(why));

        SocketRig rig("Correo Orange");
        pointMailAt(rig.engine, server.port());
        QVERIFY(rig.send("Hola, que tal", "655123456", 20000));
        QCOMPARE(rig.fe.boxes.size(), 1);
        QCOMPARE(rig.fe.boxes.first().text, kSentBox);
        QCOMPARE(rig.engine.view().sent, 1);
        QVERIFY2(rig.engine.answer().startsWith("220 aiosmtpd.test"), rig.engine.answer().constData());
        QTRY_COMPARE(server.lines().size(), 2);
        QCOMPARE(server.lines().at(0), QByteArray("RCPT 655123456@orangemail.sim"));
        const QByteArray data = QByteArray::fromHex(server.lines().at(1).mid(5));
        QCOMPARE(data, mailData("655123456@orangemail.sim", padded("Hola. que tal")));

        QVERIFY(rig.send("Hola", "655000000", 20000));
        QCOMPARE(rig.fe.boxes.size(), 2);
        QCOMPARE(rig.fe.boxes.last().text, kAliasWarning);
        QCOMPARE(rig.engine.view().sent, 1);
        QCOMPARE(rig.engine.view().notSent, 1);
        QCOMPARE(rig.engine.view().status, QByteArray("Mensaje No Enviado :("));
        QCOMPARE(server.lines().size(), 2); // nothing more was accepted
    }
};

QTEST_GUILESS_MAIN(TestCorreoOrange)
#include "tst_correoorange.moc"
