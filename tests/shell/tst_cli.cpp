// tarvelo-cli run as a separate process against the simulator, which lives in this process: the event loop keeps
// running while the tool runs so that the simulator answers.
#include "base/cp1252.h"
#include "mgmsite.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"
#include "settings/endpoints.h"
#include "settings/inifile.h"
#include "shell/instancelock.h"
#include "simserver.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

namespace {

const QByteArray kPasswordKey("Contrase\xF1"
                              "a");
const QByteArray kDemo("demo@tarvelo.sim");
const QByteArray kEmpty("vacio@tarvelo.sim");
const QString kSent = QStringLiteral("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 11 SMS en MGM");
// A guard against a tool that hangs, not a timing requirement.
constexpr int kHangGuardMs = 60000;

// The [MGM] section with account 1 and, optionally, account 2; passwords as they are stored.
QByteArray mgmSection(const QByteArray& user, const QByteArray& password, const QByteArray& user2 = {},
                      const QByteArray& password2 = {}) {
    QByteArray s = "[MGM]\r\nCuenta=1\r\nUsuario=" + user + "\r\n" + kPasswordKey + '=' + password + "\r\n";
    if (!user2.isEmpty())
        s += "Usuario1=" + user2 + "\r\n" + kPasswordKey + "1=" + password2 + "\r\n";
    return s;
}

// The demo account with its password in plain, as a file without an "Encriptado" section holds it.
QByteArray demoConfig() {
    return mgmSection(kDemo, "demo");
}

// A file protected by a program password: the validation value and the account password enciphered with it.
QByteArray protectedConfig(const QByteArray& programPassword) {
    return "[Encriptado]\r\nVersion=2\r\nValidacion=" +
           Criptografia::EncryptNumeric(PasswordValidationText(), true, programPassword) + "\r\nCripted=true\r\n" +
           mgmSection(kDemo, Criptografia::EncryptNumeric("demo", true, programPassword));
}

IniFile readIni(const QString& path) {
    IniFile ini;
    ini.load(path);
    return ini;
}

// A port on which nothing listens.
quint16 closedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

struct Run {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// A data folder with the simulator running and servidores.ini pointing at it.
struct Rig {
    TempDataDir dir;
    SimServer sim;
    bool ready = false;

    Rig() { ready = dir.isValid() && sim.start(0, 0) && sim.writeServersIni(dir.path()); }

    QString config() const { return dir.file(QStringLiteral("config.ini")); }
    bool writeConfig(const QByteArray& text) const { return writeFile(config(), text); }
    MgmSite* mgm() const { return static_cast<MgmSite*>(sim.site(SimEndpoints().get(QStringLiteral("MGM")).host)); }

    bool pointMgmAt(quint16 port) const {
        const QString path = dir.file(QStringLiteral("servidores.ini"));
        IniFile ini = readIni(path);
        ini.writeString("MGM", "Puerto", QByteArray::number(port));
        return ini.save(path);
    }

    // Runs the tool on this folder; standard input gets input and is then closed.
    Run run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TARVELO_DIR"));
        p.setProcessEnvironment(env);
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                loop.quit();
        });
        QTimer::singleShot(kHangGuardMs, &loop, &QEventLoop::quit);
        p.start(program, QStringList{QStringLiteral("--dir"), dir.path()} + args);
        Run r;
        if (!p.waitForStarted())
            return r;
        p.write(input);
        p.closeWriteChannel();
        if (p.state() != QProcess::NotRunning)
            loop.exec();
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.finished = p.exitStatus() == QProcess::NormalExit;
        r.exitCode = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

QString describe(const Run& r) {
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(r.exitCode).arg(r.out, r.err);
}

QStringList sendArgs(const QString& message, const QString& to = QStringLiteral("612345678")) {
    return {QStringLiteral("send"),
            QStringLiteral("--service"),
            QStringLiteral("MGM"),
            QStringLiteral("--to"),
            to,
            QStringLiteral("--message"),
            message};
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

    QString m_cli;

    Run run(Rig& rig, const QStringList& args, const QByteArray& input = {}) { return rig.run(m_cli, args, input); }

private Q_SLOTS:
    void initTestCase() {
        m_cli = qEnvironmentVariable("TARVELO_CLI_BIN");
        // Run directly rather than through ctest: the tool is built beside the other programs.
        if (m_cli.isEmpty())
            m_cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/tarvelo-cli"));
        QVERIFY2(QFileInfo(m_cli).isExecutable(), qPrintable(QStringLiteral("tarvelo-cli not found at ") + m_cli));
        qunsetenv("http_proxy");
    }

    void servicesListsTheVisibleOnes() {
        Rig rig;
        QVERIFY(rig.ready);
        const Run r = run(rig, {QStringLiteral("services")});
        QVERIFY2(r.finished, qPrintable(describe(r)));
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList names;
        QString mgm;
        for (const QString& line : lines) {
            names << line.section(QLatin1Char('\t'), 0, 0);
            if (names.last() == QLatin1String("MGM"))
                mgm = line;
        }
        QVERIFY2(mgm.startsWith(QStringLiteral("MGM\t130\t")), qPrintable(r.out));
        QVERIFY(names.contains(QStringLiteral("Marbella")));
        QVERIFY(!names.contains(QStringLiteral("SMSya"))); // hidden
        QVERIFY(rig.sim.requests().isEmpty());
    }

    // Exit status and the texts on both streams. An empty expected stdout means nothing may appear there.
    void outcomes_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("refusedConnection");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("deliveries");

        const QString points = QStringLiteral("points");
        QTest::newRow("send") << demoConfig() << sendArgs(QStringLiteral("Hola")) << QByteArray() << false << 0 << kSent
                              << QString() << 1;
        QTest::newRow("points") << demoConfig()
                                << QStringList{points, QStringLiteral("--service"), QStringLiteral("MGM")}
                                << QByteArray() << false << 0 << QStringLiteral("Te quedan 12 SMS en MGM") << QString()
                                << 0;
        QTest::newRow("wrong account password")
            << mgmSection(kDemo, "mala") << sendArgs(QStringLiteral("Hola")) << QByteArray() << false << 1
            << QStringLiteral("Nombre de usuario y/o contraseña no válidos") << QString() << 0;
        QTest::newRow("connection refused")
            << demoConfig() << sendArgs(QStringLiteral("Hola")) << QByteArray() << true << 1
            << QStringLiteral("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con www.mgm.sim") << QString()
            << 0;
        QTest::newRow("missing account") << QByteArray() << sendArgs(QStringLiteral("Hola")) << QByteArray() << false
                                         << 2 << QString()
                                         << QStringLiteral("¡Falta el usuario y la contraseña para este servidor!")
                                         << 0;
        QTest::newRow("invalid number") << demoConfig() << sendArgs(QStringLiteral("Hola"), QStringLiteral("91234"))
                                        << QByteArray() << false << 2 << QString()
                                        << QStringLiteral("El número de teléfono no es válido") << 0;
        QTest::newRow("empty message") << demoConfig() << sendArgs(QString()) << QByteArray() << false << 2 << QString()
                                       << QStringLiteral("No se puede mandar un SMS vacío") << 0;
        QTest::newRow("131 characters") << demoConfig() << sendArgs(QString(131, QLatin1Char('x'))) << QByteArray()
                                        << false << 2 << QString()
                                        << QStringLiteral("No puedes enviar tantos caracteres") << 0;
        QTest::newRow("unknown service") << demoConfig()
                                         << QStringList{points, QStringLiteral("--service"), QStringLiteral("Nada")}
                                         << QByteArray() << false << 2 << QString()
                                         << QStringLiteral("Servidor desconocido: Nada") << 0;
        // A hidden service is reached as after revealing them all; this one has no account yet.
        QTest::newRow("hidden service") << demoConfig()
                                        << QStringList{QStringLiteral("send"),      QStringLiteral("--service"),
                                                       QStringLiteral("SMSya"),     QStringLiteral("--to"),
                                                       QStringLiteral("612345678"), QStringLiteral("--message"),
                                                       QStringLiteral("Hola")}
                                        << QByteArray() << false << 2 << QString()
                                        << QStringLiteral("¡Falta el usuario y la contraseña para este servidor!") << 0;
        // The tool has no browser: the services that are sent from the window's browser are refused at the door.
        for (const QString& service : {QStringLiteral("Universia"), QStringLiteral("Quefuede")}) {
            QStringList args = sendArgs(QStringLiteral("Hola"));
            args[2] = service;
            QTest::newRow(qPrintable(QStringLiteral("browser service ") + service))
                << demoConfig() << args << QByteArray() << false << 2 << QString()
                << service + QStringLiteral(" se envía desde la ventana de Tarvelo, que usa su navegador.") << 0;
        }
        QTest::newRow("program password") << protectedConfig("secreto1") << sendArgs(QStringLiteral("Hola"))
                                          << QByteArray("secreto1\n") << false << 0 << kSent << QString() << 1;
        QTest::newRow("wrong program password")
            << protectedConfig("secreto1") << sendArgs(QStringLiteral("Hola")) << QByteArray("malo\n") << false << 2
            << QString() << QStringLiteral("La contraseña no es válida") << 0;
        QTest::newRow("program password, no input")
            << protectedConfig("secreto1") << sendArgs(QStringLiteral("Hola")) << QByteArray() << false << 2
            << QString() << QStringLiteral("La contraseña no es válida") << 0;
    }

    void outcomes() {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(bool, refusedConnection);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, deliveries);

        Rig rig;
        QVERIFY(rig.ready);
        if (!config.isEmpty())
            QVERIFY(rig.writeConfig(config));
        if (refusedConnection) {
            const quint16 port = closedPort();
            QVERIFY(port != 0);
            QVERIFY(rig.pointMgmAt(port));
        }
        const Run r = run(rig, args, input);
        QVERIFY2(r.finished, qPrintable(describe(r)));
        QVERIFY2(r.exitCode == exitCode, qPrintable(describe(r)));
        if (out.isEmpty())
            QVERIFY2(r.out.isEmpty(), qPrintable(describe(r)));
        else
            QCOMPARE(r.out, out + QLatin1Char('\n'));
        if (!err.isEmpty())
            QVERIFY2(r.err.contains(err), qPrintable(describe(r)));
        QCOMPARE(rig.sim.deliveries().size(), deliveries);
    }

    void sendRecordsTheDeliveryAndUpdatesTheFiles() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(demoConfig()));
        const Run r = run(rig, sendArgs(QStringLiteral("Hola")));
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));

        QCOMPARE(rig.sim.deliveries().size(), 1);
        const Delivery d = rig.sim.deliveries().first();
        QCOMPARE(d.service, QStringLiteral("MGM"));
        QCOMPARE(d.account, kDemo);
        QCOMPARE(d.number, QByteArray("612345678"));
        QCOMPARE(d.message, QByteArray("Hola"));
        QCOMPARE(rig.mgm()->credit(kDemo), 11);

        const QByteArray saved = readFile(rig.config());
        QVERIFY2(saved.contains("\r\nEnviados= 1\r\n"), saved.constData());
        QVERIFY2(saved.contains("\r\nNoEnviados= 0\r\n"), saved.constData());
        const IniFile ini = readIni(rig.config());
        QCOMPARE(ini.readString("telefH", "0"), QByteArray("612345678"));
        QCOMPARE(ini.readString("MGM", "Usuario"), kDemo);
        QCOMPARE(readFile(rig.dir.file(QStringLiteral("ConfigBackup.ini"))), demoConfig());
        QVERIFY(!InstanceLock(rig.dir.path()).isLocked());
        QVERIFY(InstanceLock(rig.dir.path()).tryLock()); // the tool let the folder go
    }

    void pointsCountNothing() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(demoConfig()));
        const Run r = run(rig, {QStringLiteral("points"), QStringLiteral("--service"), QStringLiteral("MGM")});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QVERIFY(rig.sim.deliveries().isEmpty());
        QCOMPARE(rig.mgm()->credit(kDemo), 12);
        const IniFile ini = readIni(rig.config());
        QCOMPARE(ini.readString("Estadisticas", "Enviados"), QByteArray("0"));
        QCOMPARE(ini.readString("Estadisticas", "NoEnviados"), QByteArray("0"));
        QVERIFY(ini.readString("telefH", "0").isEmpty());
    }

    // --account picks the account for this run; the file keeps the stored choice.
    void accountChoiceLastsOneRun() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(mgmSection(kDemo, "demo", kEmpty, "demo")));
        const Run r = run(rig, sendArgs(QStringLiteral("Hola")) << QStringLiteral("--account") << QStringLiteral("2"));
        QVERIFY2(r.finished, qPrintable(describe(r)));
        QVERIFY2(r.exitCode == 1, qPrintable(describe(r)));
        QCOMPARE(r.out, QStringLiteral("¡¡Mensaje NO enviado al servidor SMS!!Te quedan 0 SMS en MGM\n"));
        QVERIFY(rig.sim.deliveries().isEmpty());
        QCOMPARE(rig.mgm()->credit(kDemo), 12);

        const IniFile ini = readIni(rig.config());
        QCOMPARE(ini.readString("MGM", "Cuenta"), QByteArray("1"));
        QCOMPARE(ini.readString("MGM", "Usuario"), kDemo);
        QCOMPARE(ini.readString("MGM", "Usuario1"), kEmpty);
        QCOMPARE(ini.readString("Estadisticas", "NoEnviados"), QByteArray("1"));

        // The next run without --account uses account 1 again.
        const Run again = run(rig, sendArgs(QStringLiteral("Hola")));
        QVERIFY2(again.finished && again.exitCode == 0, qPrintable(describe(again)));
        QCOMPARE(rig.sim.deliveries().size(), 1);
        QCOMPARE(rig.sim.deliveries().first().account, kDemo);
    }

    void messageArrivesInWindows1252() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(demoConfig()));
        const Run r = run(rig, sendArgs(QStringLiteral("¿Qué tal? ñ")));
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(rig.sim.deliveries().size(), 1);
        QCOMPARE(rig.sim.deliveries().first().message, QByteArray("\xBFQu\xE9 tal? \xF1"));
    }

    // Runs refused at the door leave the settings file exactly as it was.
    void refusedAtTheDoorLeavesTheFileAlone_data() {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("err");
        QTest::newRow("folder in use") << true << QByteArray() << QStringLiteral("Tarvelo está abierto con la carpeta");
        QTest::newRow("wrong program password")
            << false << QByteArray("malo\n") << QStringLiteral("La contraseña no es válida");
    }

    void refusedAtTheDoorLeavesTheFileAlone() {
        QFETCH(bool, locked);
        QFETCH(QByteArray, input);
        QFETCH(QString, err);
        Rig rig;
        QVERIFY(rig.ready);
        const QByteArray config = protectedConfig("secreto1");
        QVERIFY(rig.writeConfig(config));
        InstanceLock lock(rig.dir.path());
        if (locked)
            QVERIFY(lock.tryLock());
        const Run r = run(rig, sendArgs(QStringLiteral("Hola")), locked ? QByteArray("secreto1\n") : input);
        QVERIFY2(r.finished && r.exitCode == 2, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(err), qPrintable(describe(r)));
        QVERIFY(r.out.isEmpty());
        QVERIFY(rig.sim.requests().isEmpty());
        QCOMPARE(readFile(rig.config()), config);
        QVERIFY(!QFileInfo::exists(rig.dir.file(QStringLiteral("ConfigBackup.ini"))));
    }

    // After the right program password the file stays protected by it.
    void programPasswordSurvivesTheRun() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(protectedConfig("secreto1")));
        const Run r = run(rig, sendArgs(QStringLiteral("Hola")), "secreto1\n");
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        const IniFile ini = readIni(rig.config());
        QCOMPARE(ini.readString("Encriptado", "Validacion"),
                 Criptografia::EncryptNumeric(PasswordValidationText(), true, "secreto1"));
        const QByteArray stored = ini.readString("MGM", kPasswordKey);
        QVERIFY2(stored.startsWith('|'), stored.constData());
        QCOMPARE(Criptografia::DecryptNumeric(stored, true, "secreto1"), QByteArray("demo"));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
