// tarvelo-cli as a separate process against the simulator in this process: the terminal names codigo.bmp on
// standard output and reads the code from standard input; here the code comes from the simulated site.
#include "marbellasite.h"
#include "simserver.h"
#include "smsyasite.h"
#include "tempdatadir.h"
#include "toolrun.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// A guard against a tool that hangs, not a timing requirement.
constexpr int kHangGuardMs = 60000;

struct Run : ToolRun {
    QList<QSize> pictures; // codigo.bmp as it was each time the tool named it
};

QString describe(const Run& r) {
    return Describe(r);
}

} // namespace

class TestCliCodes : public QObject {
    Q_OBJECT

public:
    TestCliCodes() { m_cli = qEnvironmentVariable("TARVELO_CLI_BIN"); }

private:
    QString m_cli;

    // Runs the tool on the folder; each time it names the picture, answer() gives the line to type (a null one
    // closes standard input).
    Run run(const TempDataDir& dir, const QStringList& args, const std::function<QByteArray(int turn)>& answer) {
        Run r;
        ToolOptions o;
        o.hangGuardMs = kHangGuardMs;
        o.onOutLine = [&](QProcess& p, const QByteArray& line) {
            if (!line.endsWith("codigo.bmp"))
                return;
            r.pictures << QImage(QString::fromLocal8Bit(line), "BMP").size();
            const QByteArray typed = answer(int(r.pictures.size()));
            if (typed.isNull())
                p.closeWriteChannel();
            else
                p.write(typed + '\n');
        };
        static_cast<ToolRun&>(r) = RunTool(m_cli, QStringList{QStringLiteral("--dir"), dir.path()} + args, o);
        return r;
    }

    static bool writeAccount(const TempDataDir& dir, const QByteArray& section) {
        QFile f(dir.file(QStringLiteral("config.ini")));
        const QByteArray text = "[" + section + "]\r\nCuenta=1\r\nUsuario=demo\r\nContrase\xF1" + "a=demo\r\n";
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QFile::exists(m_cli), "TARVELO_CLI_BIN does not name the built tarvelo-cli"); }

    void smsyaCodeFromTheTerminal() {
        TempDataDir dir;
        SimServer sim;
        QVERIFY(sim.start(0, 0) && sim.writeServersIni(dir.path()) && writeAccount(dir, "SMSya"));
        auto* site = static_cast<SmsYaSite*>(sim.site("www.smsya.sim"));
        const Run r = run(dir, {"send", "--service", "SMSya", "--to", "612345678", "--message", "hola"},
                          [&](int) { return site->lastCode(); });
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.pictures, QList<QSize>{QSize(150, 50)});
        QVERIFY(r.out.contains(QStringLiteral("¡¡Mensaje enviado con éxito al servidor SMS!!")));
        QCOMPARE(sim.deliveries().size(), 1);
        QCOMPARE(sim.deliveries().first().number, QByteArray("34612345678"));
    }

    // An empty line asks for a new picture; the end of input cancels.
    void marbellaReloadThenCancel() {
        TempDataDir dir;
        SimServer sim;
        QVERIFY(sim.start(0, 0) && sim.writeServersIni(dir.path()) && writeAccount(dir, "Marbella"));
        const Run r = run(dir, {"send", "--service", "Marbella", "--to", "612345678", "--message", "hola"},
                          [](int turn) { return turn == 1 ? QByteArray("") : QByteArray(); });
        QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
        QCOMPARE(r.pictures, (QList<QSize>{QSize(130, 40), QSize(130, 40)}));
        QVERIFY(r.out.contains(QStringLiteral("Mensaje No Enviado :(")));
        QVERIFY(sim.deliveries().isEmpty());
    }

    void marbellaCodeFromTheTerminal() {
        TempDataDir dir;
        SimServer sim;
        QVERIFY(sim.start(0, 0) && sim.writeServersIni(dir.path()) && writeAccount(dir, "Marbella"));
        auto* site = static_cast<MarbellaSite*>(sim.site("www.marbella.sim"));
        const Run r = run(dir, {"send", "--service", "Marbella", "--to", "+34612345678", "--message", "hola"},
                          [&](int) { return site->lastCode(); });
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QVERIFY(r.out.contains(
            QStringLiteral("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 2 SMS por enviar hoy en Marbella")));
        QCOMPARE(sim.deliveries().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCliCodes)
#include "tst_clicodes.moc"
