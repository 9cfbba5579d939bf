// "tarvelo-cli update" run as a separate process against the simulator's update and beta hosts, which live in this
// process: the event loop keeps running while the tool runs so that the simulator answers.
#include "betasite.h"
#include "simserver.h"
#include "simsigning.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "toolrun.h"
#include "updatesite.h"

#include "base/cp1252.h"
#include "settings/endpoints.h"
#include "settings/inifile.h"
#include "shell/instancelock.h"
#include "shell/updatehandover.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

namespace {

// A guard against a tool that hangs, not a timing requirement.
constexpr int kHangGuardMs = 60000;

const QString kAdvice = QStringLiteral(". Accede al foro del programa y bájate la última versión manualmente");

using Run = ToolRun;

QString describe(const Run& r) {
    return Describe(r);
}

quint16 closedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// A data folder with the simulator running and servidores.ini pointing at it.
struct Rig {
    TempDataDir dir;
    SimServer sim;
    bool ready = false;

    Rig() { ready = dir.isValid() && sim.start(0, 0) && sim.writeServersIni(dir.path()); }

    UpdateSite* updateSite() const {
        return static_cast<UpdateSite*>(sim.site(SimEndpoints().get(QStringLiteral("Actualizacion")).host));
    }
    BetaSite* betaSite() const {
        return static_cast<BetaSite*>(sim.site(SimEndpoints().get(QStringLiteral("Beta")).host));
    }
    QString file(const QString& name) const { return dir.file(name); }

    bool closeUpdateHost() const {
        const QString path = dir.file(QStringLiteral("servidores.ini"));
        IniFile ini;
        ini.load(path);
        ini.writeString("Actualizacion", "Puerto", QByteArray::number(closedPort()));
        return ini.save(path);
    }

    Run run(const QString& program, const QStringList& args) {
        ToolOptions o;
        o.unset = {QStringLiteral("http_proxy")};
        o.hangGuardMs = kHangGuardMs;
        return RunTool(program, QStringList{QStringLiteral("--dir"), dir.path()} + args, o);
    }
};

QStringList download(const QString& file, bool beta = false) {
    QStringList args{QStringLiteral("update"), QStringLiteral("--download"), file};
    if (beta)
        args << QStringLiteral("--beta");
    return args;
}

} // namespace

class TestUpdateCli : public QObject {
    Q_OBJECT

    QString m_cli;

    Run run(Rig& rig, const QStringList& args) { return rig.run(m_cli, args); }

private Q_SLOTS:
    void initTestCase() {
        m_cli = qEnvironmentVariable("TARVELO_CLI_BIN");
        if (m_cli.isEmpty())
            m_cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/tarvelo-cli"));
        QVERIFY2(QFileInfo(m_cli).isExecutable(), qPrintable(QStringLiteral("tarvelo-cli not found at ") + m_cli));
    }

    void checkOffersTheNewerRelease() {
        Rig rig;
        QVERIFY(rig.ready);
        const Run r = run(rig, {QStringLiteral("update"), QStringLiteral("--check")});
        QVERIFY2(r.finished, qPrintable(describe(r)));
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.out, QStringLiteral("¿Desea descargar la versión con fecha de: 20/02/07?\nTamaño: 64 KB\n\n"
                                       "Novedades:\n%1\n")
                            .arg(Cp1252::toUnicode(rig.updateSite()->release.notes)));
        QVERIFY2(r.err.contains(QStringLiteral("Buscando nueva versión...")), qPrintable(r.err));
        // Only the version page was asked for.
        QCOMPARE(rig.sim.requests().size(), 1);
        QVERIFY(rig.sim.requests().first().startsWith("GET /zond/sms.html HTTP/1.0\r\n"));
    }

    void checkUpToDate_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<int>("build");
        QTest::newRow("same release") << QByteArray("14/01/07") << 0;
        QTest::newRow("older release") << QByteArray("01/12/2006") << 3;
    }

    void checkUpToDate() {
        QFETCH(QByteArray, version);
        QFETCH(int, build);
        Rig rig;
        QVERIFY(rig.ready);
        rig.updateSite()->release.version = version;
        rig.updateSite()->release.build = build;
        const Run r = run(rig, {QStringLiteral("update"), QStringLiteral("--check")});
        QVERIFY2(r.finished, qPrintable(describe(r)));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("Tienes la última versión.\n"));
    }

    void downloadWritesTheVerifiedRelease() {
        Rig rig;
        QVERIFY(rig.ready);
        const QString file = rig.file(QStringLiteral("nuevo/tarvelo"));
        QVERIFY(QDir(rig.dir.path()).mkdir(QStringLiteral("nuevo")));
        const Run r = run(rig, download(file));
        QVERIFY2(r.finished, qPrintable(describe(r)));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("Nueva versión guardada en %1\n").arg(file));
        QCOMPARE(readFile(file), rig.updateSite()->release.program);
        QVERIFY(QFileInfo(file).isExecutable());
        QCOMPARE(rig.sim.requests().size(), 2);
        QVERIFY(rig.sim.requests().last().startsWith("GET /descargas/tarvelo.exe HTTP/1.0\r\n"));
        // Nothing else of the data folder changed: the update saves no settings.
        QVERIFY(!QFile::exists(rig.file(QStringLiteral("config.ini"))));
    }

    void downloadEvenWhenUpToDate() {
        Rig rig;
        QVERIFY(rig.ready);
        rig.updateSite()->release.version = "14/01/07";
        rig.updateSite()->release.build = 0;
        const QString file = rig.file(QStringLiteral("tarvelo.nuevo"));
        const Run r = run(rig, download(file));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readFile(file), rig.updateSite()->release.program);
    }

    void betaDownload() {
        Rig rig;
        QVERIFY(rig.ready);
        const QString file = rig.file(QStringLiteral("beta"));
        const Run r = run(rig, download(file, true));
        QVERIFY2(r.finished, qPrintable(describe(r)));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(readFile(file), rig.betaSite()->program);
        QVERIFY(QFileInfo(file).isExecutable());
        // No version check: the beta and its signature.
        QCOMPARE(rig.sim.requests().size(), 2);
        QVERIFY(rig.sim.requests().at(0).startsWith("GET /tarvelo/beta.exe HTTP/1.0\r\n"));
        QVERIFY(rig.sim.requests().at(1).startsWith("GET /tarvelo/beta.exe.sig HTTP/1.0\r\n"));
    }

    // Refused: the program's message, exit 1 and no file.
    void refused_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("beta");
        QTest::addColumn<QString>("message");
        QTest::newRow("forged release") << 0 << false
                                        << QStringLiteral("La firma del fichero descargado no es válida. No se ha "
                                                          "instalado nada") +
                                               kAdvice;
        QTest::newRow("unsigned release") << 1 << false
                                          << QStringLiteral("El fichero descargado no está firmado. No se ha instalado "
                                                            "nada") +
                                                 kAdvice;
        QTest::newRow("release not found")
            << 2 << false << QStringLiteral("No se ha podido descargar la nueva versión") + kAdvice;
        QTest::newRow("size announced wrong")
            << 3 << false << QStringLiteral("El fichero descargado parece corrupto") + kAdvice;
        QTest::newRow("update host closed")
            << 4 << false << QStringLiteral("Error al conectar con actualizacion.tarvelo.sim");
        QTest::newRow("version page unusable") << 5 << false << QStringLiteral("Error al comprobar versión");
        QTest::newRow("beta without signature") << 6 << true
                                                << QStringLiteral("El fichero descargado no está firmado. No se ha "
                                                                  "instalado nada") +
                                                       kAdvice;
        QTest::newRow("forged beta") << 7 << true
                                     << QStringLiteral("La firma del fichero descargado no es válida. No se ha "
                                                       "instalado nada") +
                                            kAdvice;
    }

    void refused() {
        QFETCH(int, fault);
        QFETCH(bool, beta);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.ready);
        UpdateSite::Release& release = rig.updateSite()->release;
        const QByteArray forgerKey = "nWGxne/9WmC6hEr0kuwsxERJxWl7MmkZcDusAxyuf2A=";
        switch (fault) {
        case 0:
            release.signature = SignEd25519(release.program, forgerKey);
            break;
        case 1:
            release.signed_ = false;
            break;
        case 2:
            release.served = false;
            break;
        case 3:
            release.sizeKB = 80;
            break;
        case 4:
            QVERIFY(rig.closeUpdateHost());
            break;
        case 5:
            release.version = "20-02-2007";
            break;
        case 6:
            rig.betaSite()->signatureServed = false;
            break;
        case 7:
            rig.betaSite()->signature = SignEd25519(rig.betaSite()->program, forgerKey);
            break;
        }
        const QString file = rig.file(QStringLiteral("nuevo"));
        const Run r = run(rig, download(file, beta));
        QVERIFY2(r.finished, qPrintable(describe(r)));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, message + QLatin1Char('\n'));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(QDir(rig.dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("servidores.ini")});
    }

    // The whole update with the real programs in a temporary folder: the tool downloads the program itself, signed,
    // beside an old one; that copy, started as the old program's exit starts it, replaces the old one and restarts
    // it, and the restarted program removes the download and runs.
    void realProgramReplacesTheOldOne() {
        QString tarvelo = qEnvironmentVariable("TARVELO_BIN");
        if (tarvelo.isEmpty())
            tarvelo = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/tarvelo"));
        QVERIFY2(QFileInfo(tarvelo).isExecutable(), qPrintable(QStringLiteral("tarvelo not found at ") + tarvelo));
        Rig rig;
        QVERIFY(rig.ready);
        const QByteArray newProgram = readFile(tarvelo);
        QVERIFY(newProgram.size() > 100000);
        rig.updateSite()->release.program = newProgram;
        QDir folder(rig.dir.path());
        QVERIFY(folder.mkdir(QStringLiteral("programa")) && folder.mkdir(QStringLiteral("datos")));
        const QString exe = rig.file(QStringLiteral("programa/tarvelo"));
        QVERIFY(writeFile(exe, "#!/bin/sh\necho viejo\n"));
        QVERIFY(QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner));

        const Run r = run(rig, download(DownloadedExecutablePath(exe)));
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));

        const HandOverPlan plan = StartDownloaded(exe);
        QProcess handOver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TARVELO_DIR"), rig.file(QStringLiteral("datos")));
        env.insert(QStringLiteral("TARVELO_STARTUP_MARKER"), QStringLiteral("1")); // the restarted one ends when shown
        env.remove(QStringLiteral("http_proxy"));
        handOver.setProcessEnvironment(env);
        handOver.setStandardOutputFile(QProcess::nullDevice());
        handOver.setStandardErrorFile(QProcess::nullDevice());
        handOver.start(plan.program, plan.arguments);
        QVERIFY(handOver.waitForFinished(kHangGuardMs));
        QCOMPARE(handOver.exitCode(), 0);
        QCOMPARE(readFile(exe), newProgram);
        QVERIFY(QFileInfo(exe).isExecutable());
        // The restarted program deletes the download at its first show and saves its settings at its end.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QFile::exists(plan.program) && QFile::exists(rig.file(QStringLiteral("datos/config.ini"))), kHangGuardMs);
        QCOMPARE(QDir(rig.file(QStringLiteral("programa"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("tarvelo")});
        // And it has ended: the data folder is free again.
        InstanceLock lock(rig.file(QStringLiteral("datos")));
        QTRY_VERIFY_WITH_TIMEOUT(lock.tryLock(), kHangGuardMs);
    }

    void usage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("update alone") << QStringList{QStringLiteral("update")};
        QTest::newRow("both") << QStringList{QStringLiteral("update"), QStringLiteral("--check"),
                                             QStringLiteral("--download"), QStringLiteral("x")};
        QTest::newRow("beta with check") << QStringList{QStringLiteral("update"), QStringLiteral("--check"),
                                                        QStringLiteral("--beta")};
        QTest::newRow("empty file") << QStringList{QStringLiteral("update"), QStringLiteral("--download"), QString()};
        QTest::newRow("check with send") << QStringList{QStringLiteral("services"), QStringLiteral("--check")};
    }

    void usage() {
        QFETCH(QStringList, args);
        Rig rig;
        QVERIFY(rig.ready);
        const Run r = run(rig, args);
        QVERIFY2(r.finished, qPrintable(describe(r)));
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(rig.sim.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUpdateCli)
#include "tst_updatecli.moc"
