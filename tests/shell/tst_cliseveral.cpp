// tarvelo-cli send to several recipients, run as a separate process against the simulator in this process.
#include "base/cp1252.h"
#include "simserver.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "toolrun.h"

#include "settings/endpoints.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

// The MGM demo account, and no pause between the sends.
const QByteArray kConfig = "[Usuario]\r\nPausaEnvios=0\r\n[MGM]\r\nCuenta=1\r\nUsuario=demo@tarvelo.sim\r\n"
                           "Contrase\xF1"
                           "a=demo\r\n";

// The MGM site, except that one number is refused as a network would refuse it.
class RefusingSite : public SimSite {
public:
    RefusingSite(SimSite& inner, QByteArray number) : m_inner(inner), m_number(std::move(number)) {}
    SimResponse handle(const SimRequest& request) override {
        if (request.formValue("nro_movil") == m_number)
            return SimResponse::html(W("<p class=\"error\">El número no admite mensajes.</p>"));
        return m_inner.handle(request);
    }

private:
    SimSite& m_inner;
    QByteArray m_number;
};

struct Rig {
    TempDataDir dir;
    SimServer sim;
    QString cli;
    bool ready = false;

    Rig() {
        cli = qEnvironmentVariable("TARVELO_CLI_BIN");
        if (cli.isEmpty())
            cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/tarvelo-cli"));
        ready = QFileInfo(cli).isExecutable() && sim.start(0, 0) && sim.writeServersIni(dir.path()) &&
                writeFile(dir.file(QStringLiteral("config.ini")), kConfig);
    }
    ToolRun run(const QStringList& args) {
        return RunTool(cli, QStringList{QStringLiteral("--dir"), dir.path()} + args);
    }
    ToolRun send(const QStringList& recipients) {
        return run(QStringList{QStringLiteral("send"), QStringLiteral("--service"), QStringLiteral("MGM"),
                               QStringLiteral("--message"), QStringLiteral("Hola a todos")} +
                   recipients);
    }
    QList<QByteArray> delivered() const {
        QList<QByteArray> numbers;
        for (const Delivery& d : sim.deliveries())
            numbers << d.number;
        return numbers;
    }
    void refuse(const QByteArray& number) {
        const QByteArray host = SimEndpoints().get(QStringLiteral("MGM")).host;
        sim.addSite({host}, std::make_unique<RefusingSite>(*sim.site(host), number));
    }
};

const QString kSent = QStringLiteral("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan %1 SMS en MGM");

} // namespace

class TestCliSeveral : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qunsetenv("http_proxy"); }

    // Every form of giving several recipients; one line per recipient on standard output.
    void forms() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(writeFile(rig.dir.file(QStringLiteral("lista.txt")), "633333333\n\n  644444444 \n"));
        const ToolRun g = rig.run({QStringLiteral("groups"), QStringLiteral("--set"), QStringLiteral("Amigos"),
                                   QStringLiteral("655555555"), QStringLiteral("611111111")});
        QVERIFY2(g.finished && g.exitCode == 0, qPrintable(Describe(g)));

        const ToolRun r =
            rig.send({QStringLiteral("--to"), QStringLiteral("611111111; 622222222"), QStringLiteral("--to"),
                      QStringLiteral("+34633333333"), QStringLiteral("--to-file"),
                      rig.dir.file(QStringLiteral("lista.txt")), QStringLiteral("--group"), QStringLiteral("amigos")});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(Describe(r)));
        // The same number twice goes once, however it is written.
        QCOMPARE(rig.delivered(), (QList<QByteArray>{"611111111", "622222222", "633333333", "644444444", "655555555"}));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("611111111\tenviado\t") + kSent.arg(11));
        QCOMPARE(lines.at(2), QStringLiteral("+34633333333\tenviado\t") + kSent.arg(9));
        QCOMPARE(lines.at(4), QStringLiteral("655555555\tenviado\t") + kSent.arg(7));
    }

    void oneNotSent() {
        Rig rig;
        QVERIFY(rig.ready);
        rig.refuse("622222222");
        const ToolRun r = rig.send({QStringLiteral("--to"), QStringLiteral("611111111,622222222,633333333")});
        QVERIFY2(r.finished && r.exitCode == 1, qPrintable(Describe(r)));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("622222222\tno enviado\t¡¡Mensaje NO enviado")),
                 qPrintable(lines.at(1)));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("633333333\tenviado\t")));
        QCOMPARE(rig.delivered().size(), 2);
    }

    // Refused before anything is sent: exit 2, the reason on standard error, no request.
    void refusedBeforeSending_data() {
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QString>("err");
        QTest::newRow("an invalid number") << QStringList{QStringLiteral("--to"), QStringLiteral("611111111"),
                                                          QStringLiteral("--to"), QStringLiteral("1234")}
                                           << QStringLiteral("1234: El número de teléfono no es válido");
        QTest::newRow("an unknown name") << QStringList{QStringLiteral("--to"), QStringLiteral("611111111;Pepe")}
                                         << QStringLiteral("Pepe: No es un número, un contacto ni un grupo");
        QTest::newRow("an unknown group") << QStringList{QStringLiteral("--group"), QStringLiteral("Nadie")}
                                          << QStringLiteral("Grupo desconocido: Nadie");
        QTest::newRow("a file that is not there")
            << QStringList{QStringLiteral("--to-file"), QStringLiteral("/nonexistent/lista.txt")}
            << QStringLiteral("No se puede abrir el archivo \"/nonexistent/lista.txt\"");
        QTest::newRow("a browser service") << QStringList{QStringLiteral("--to"), QStringLiteral("611111111;622222222"),
                                                          QStringLiteral("--service"), QStringLiteral("Universia")}
                                           << QStringLiteral("Universia se envía desde la ventana de Tarvelo");
    }
    void refusedBeforeSending() {
        QFETCH(QStringList, recipients);
        QFETCH(QString, err);
        Rig rig;
        QVERIFY(rig.ready);
        const ToolRun r = rig.send(recipients);
        QVERIFY2(r.finished && r.exitCode == 2, qPrintable(Describe(r)));
        QVERIFY2(r.err.contains(err), qPrintable(Describe(r)));
        QVERIFY(r.out.isEmpty());
        QVERIFY(rig.sim.requests().isEmpty());
    }

    // A refusal of the whole send at its first recipient (no account): nothing sent, exit 2.
    void noAccount() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(writeFile(rig.dir.file(QStringLiteral("config.ini")), "[Usuario]\r\nPausaEnvios=0\r\n"));
        const ToolRun r = rig.send({QStringLiteral("--to"), QStringLiteral("611111111;622222222")});
        QVERIFY2(r.finished && r.exitCode == 2, qPrintable(Describe(r)));
        QVERIFY2(r.err.contains(QStringLiteral("¡Falta el usuario y la contraseña para este servidor!")),
                 qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliSeveral)
#include "tst_cliseveral.moc"
