// tarvelo-cli run as a separate process against the simulator, which lives in this process: the event loop keeps
// running while the tool runs so that the simulator answers.
#include "addressbook/agendafile.h"
#include "addressbook/contactfiles.h"
#include "base/cp1252.h"
#include "mgmsite.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"
#include "protection/passwordcheck.h"
#include "settings/endpoints.h"
#include "settings/inifile.h"
#include "shell/instancelock.h"
#include "simserver.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "toolrun.h"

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

// A password that is not `password` but passes the older check of a file protected by it.
QByteArray designCheckCollision(const QByteArray& password) {
    const QByteArray validacion = Criptografia::EncryptNumeric(PasswordValidationText(), true, password);
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) {
            const QByteArray key = QByteArray("s9nk") + a + b;
            if (key != password && Criptografia::DecryptNumeric(validacion, true, key) == PasswordValidationText())
                return key;
        }
    }
    return {};
}

const QString kOlderCheckAdvice = Cp1252::toUnicode(OlderCheckAdvice());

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

using Run = ToolRun;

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

    // Runs the tool on this folder; standard input gets input and is then closed. A wrapper command (and its
    // arguments) runs the tool in its place.
    Run run(const QString& program, const QStringList& args, const QByteArray& input = {},
            const QStringList& wrapper = {}) {
        ToolOptions o;
        o.input = input;
        o.wrapper = wrapper;
        o.hangGuardMs = kHangGuardMs;
        return RunTool(program, QStringList{QStringLiteral("--dir"), dir.path()} + args, o);
    }
};

QString describe(const Run& r) {
    return Describe(r);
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

    // The help speaks Spanish like the rest, its own option lines included.
    void helpInSpanish_data() {
        QTest::addColumn<QString>("option");
        QTest::newRow("--help") << "--help";
        QTest::newRow("-h") << "-h";
    }

    void helpInSpanish() {
        QFETCH(QString, option);
        Rig rig;
        QVERIFY(rig.ready);
        const Run r = run(rig, {option});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        const QStringList lines = r.out.split(QLatin1Char('\n'));
        const QStringList help = lines.filter(QStringLiteral("-h, --help"));
        QCOMPARE(help.size(), 1);
        QVERIFY2(help.first().endsWith(QStringLiteral("Muestra esta ayuda.")), qPrintable(help.first()));
        QVERIFY2(lines.filter(QStringLiteral("-v, --version"))
                     .value(0)
                     .endsWith(QStringLiteral("Muestra la información de versión.")),
                 qPrintable(r.out));
        // No line has English words once the option names are left out.
        static const QRegularExpression english(
            QStringLiteral("\\b(displays|help|usage|options|arguments|including|specific|commandline|information)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        for (QString line : lines) {
            line.remove(QRegularExpression(QStringLiteral("(^|\\s)--?[a-z-]+")));
            QVERIFY2(!english.match(line).hasMatch(), qPrintable(line));
        }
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
        // Nothing changed, so nothing was written.
        QCOMPARE(readFile(rig.config()), demoConfig());
        QVERIFY(!QFileInfo::exists(rig.dir.file(QStringLiteral("ConfigBackup.ini"))));
    }

    // Two refused runs on a file saved by a UTF-8 editor once took the account password out of config.ini and
    // then out of its backup. Refused runs and runs that change nothing now write nothing.
    void refusedAndUnchangedRunsWriteNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("err");
        QTest::newRow("invalid number") << sendArgs(QStringLiteral("Hola"), QStringLiteral("91234")) << 2
                                        << QStringList{QStringLiteral("El número de teléfono no es válido")};
        QTest::newRow("empty message") << sendArgs(QString()) << 2
                                       << QStringList{QStringLiteral("No se puede mandar un SMS vacío")};
        QTest::newRow("message outside Windows-1252")
            << sendArgs(QStringLiteral("hola \U0001F600 \u4E2D\u6587 \U0001F600")) << 2
            << QStringList{QStringLiteral("El mensaje tiene caracteres que no se pueden enviar: \U0001F600 (U+1F600), "
                                          "\u4E2D (U+4E2D), \u6587 (U+6587)")};
        QTest::newRow("sender outside Windows-1252")
            << (sendArgs(QStringLiteral("hola")) << QStringLiteral("--sender") << QStringLiteral("Ana \u2603")) << 2
            << QStringList{QStringLiteral("El remitente tiene caracteres que no se pueden enviar: \u2603 (U+2603)")};
        // The password under the UTF-8 spelling of its key logs in.
        QTest::newRow("points") << QStringList{QStringLiteral("points"), QStringLiteral("--service"),
                                               QStringLiteral("MGM")}
                                << 0 << QStringList();
    }

    void refusedAndUnchangedRunsWriteNothing() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, err);
        Rig rig;
        QVERIFY(rig.ready);
        const QByteArray utf8Config = "[MGM]\r\nCuenta=1\r\nUsuario=" + kDemo + "\r\nContrase\xC3\xB1" +
                                      "a=demo\r\n[Frases]\r\n1=\xC2\xBFQu\xC3\xA9 tal?\r\n";
        QVERIFY(rig.writeConfig(utf8Config));
        for (int i = 0; i < 2; ++i) {
            const Run r = run(rig, args);
            QVERIFY2(r.finished && r.exitCode == exitCode, qPrintable(describe(r)));
            for (const QString& text : err)
                QVERIFY2(r.err.contains(text), qPrintable(describe(r)));
        }
        if (exitCode == 0)
            QVERIFY(rig.sim.requests().size() == 2);
        QVERIFY(rig.sim.deliveries().isEmpty());
        QCOMPARE(readFile(rig.config()), utf8Config);
        QVERIFY(!QFileInfo::exists(rig.dir.file(QStringLiteral("ConfigBackup.ini"))));
    }

    void utf8EditedFileKeepsItsPasswordThroughASend() {
        Rig rig;
        QVERIFY(rig.ready);
        const QByteArray utf8Config = "[MGM]\r\nCuenta=1\r\nUsuario=" + kDemo + "\r\nContrase\xC3\xB1" + "a=demo\r\n";
        QVERIFY(rig.writeConfig(utf8Config));
        const Run r = run(rig, sendArgs(QStringLiteral("Hola")));
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(rig.sim.deliveries().size(), 1);
        const IniFile ini = readIni(rig.config());
        QCOMPARE(Criptografia::DecryptNumeric(ini.readString("MGM", kPasswordKey), true, NoPasswordKey()),
                 QByteArray("demo"));
        QCOMPARE(readFile(rig.dir.file(QStringLiteral("ConfigBackup.ini"))), utf8Config);
        // The service chosen with --service was for that run only.
        QVERIFY(!ini.hasKey("Usuario", "Server") || ini.readString("Usuario", "Server") == "MenuServidor7");
    }

    // A server that accepts and never answers no longer holds the send and the folder for ever.
    void timeoutEndsAStalledSend_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QByteArray>("storedTimeout");
        QTest::newRow("--timeout") << demoConfig() << QStringList{QStringLiteral("--timeout"), QStringLiteral("1")}
                                   << QByteArray("60");
        QTest::newRow("--timeout does not change the setting")
            << QByteArray(demoConfig() + "[Usuario]\r\nTiempoEspera=90\r\n")
            << QStringList{QStringLiteral("--timeout"), QStringLiteral("1")} << QByteArray("90");
        QTest::newRow("TiempoEspera") << QByteArray(demoConfig() + "[Usuario]\r\nTiempoEspera=1\r\n") << QStringList()
                                      << QByteArray("1");
    }

    void timeoutEndsAStalledSend() {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, extra);
        QFETCH(QByteArray, storedTimeout);
        Rig rig;
        QVERIFY(rig.ready);
        QTcpServer silent; // the kernel accepts; nobody ever answers
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        QVERIFY(rig.pointMgmAt(silent.serverPort()));
        QVERIFY(rig.writeConfig(config));
        const Run r = run(rig, sendArgs(QStringLiteral("Hola")) + extra);
        QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
        QCOMPARE(r.out, QStringLiteral("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con www.mgm.sim\n"));
        const IniFile ini = readIni(rig.config());
        QCOMPARE(ini.readString("Estadisticas", "NoEnviados"), QByteArray("1"));
        QCOMPARE(ini.readString("Usuario", "TiempoEspera"), storedTimeout);
        QVERIFY(InstanceLock(rig.dir.path()).tryLock());
    }

    void badTimeoutIsRefused_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("negative") << QStringLiteral("-3");
        QTest::newRow("not a number") << QStringLiteral("mucho");
    }

    void badTimeoutIsRefused() {
        QFETCH(QString, value);
        Rig rig;
        QVERIFY(rig.ready);
        const Run r = run(rig, sendArgs(QStringLiteral("Hola")) << QStringLiteral("--timeout") << value);
        QVERIFY2(r.finished && r.exitCode == 2, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(QStringLiteral("--timeout debe ser un número de segundos mayor que 0")),
                 qPrintable(describe(r)));
        QVERIFY(rig.sim.requests().isEmpty());
    }

    // A folder that cannot hold the files is named with its problem, not taken for one in use.
    void unusableDataFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a file") << QStringLiteral("file") << QStringLiteral("es un archivo, no una carpeta");
        // /proc takes no new files, not even from root.
        QTest::newRow("cannot be created")
            << QStringLiteral("/proc/1/tarvelo") << QStringLiteral("no existe y no se puede crear");
        QTest::newRow("cannot be written")
            << QStringLiteral("/proc/1") << QStringLiteral("no se puede escribir en ella");
    }

    void unusableDataFolder() {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        Rig rig;
        QVERIFY(rig.ready);
        QString folder = kind;
        if (kind == QLatin1String("file")) {
            folder = rig.dir.file(QStringLiteral("archivo"));
            QVERIFY(writeFile(folder, "x"));
        }
        // The last --dir wins over the one the rig passes.
        const Run r = run(rig, sendArgs(QStringLiteral("Hola")) << QStringLiteral("--dir") << folder);
        QVERIFY2(r.finished && r.exitCode == 2, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(QStringLiteral("No se puede usar la carpeta de datos %1: %2").arg(folder, problem)),
                 qPrintable(describe(r)));
        QVERIFY2(!r.err.contains(QStringLiteral("está abierto")), qPrintable(describe(r)));
        QVERIFY(rig.sim.requests().isEmpty());
    }

    // A save that fails is named and the exit status says so; the old file stays whole. A file size limit stands
    // in for a full disk.
    void failedSaveIsNamed() {
        Rig rig;
        QVERIFY(rig.ready);
        QByteArray config = demoConfig() + "[Frases]\r\n";
        for (int i = 1; i <= 9; ++i)
            config += QByteArray::number(i) + '=' + QByteArray(1500, 'a' + char(i)) + "\r\n";
        QVERIFY(rig.writeConfig(config));
        const QStringList limit{QStringLiteral("sh"), QStringLiteral("-c"),
                                QStringLiteral("trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"")};
        const Run r = rig.run(m_cli, sendArgs(QStringLiteral("Hola")), {}, limit);
        QVERIFY2(r.finished && r.exitCode == 4, qPrintable(describe(r)));
        QCOMPARE(r.out, kSent + QLatin1Char('\n')); // the message itself went out
        QCOMPARE(rig.sim.deliveries().size(), 1);
        QVERIFY2(
            r.err.contains(
                QStringLiteral("No se pudo guardar config.ini en %1").arg(QDir::toNativeSeparators(rig.dir.path()))),
            qPrintable(describe(r)));
        QCOMPARE(readFile(rig.config()), config);
    }

    void wrongPortIsReported_data() {
        QTest::addColumn<QByteArray>("port");
        QTest::newRow("a word") << QByteArray("ochenta");
        QTest::newRow("too large") << QByteArray("70000");
        QTest::newRow("zero") << QByteArray("0");
        QTest::newRow("empty") << QByteArray("");
    }

    void wrongPortIsReported() {
        QFETCH(QByteArray, port);
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(demoConfig()));
        const QString path = rig.dir.file(QStringLiteral("servidores.ini"));
        IniFile ini = readIni(path);
        ini.writeString("MGM", "Puerto", port);
        QVERIFY(ini.save(path));
        const Run r = run(rig, {QStringLiteral("points"), QStringLiteral("--service"), QStringLiteral("MGM")});
        QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(QStringLiteral("servidores.ini, sección [MGM]: el puerto \"%1\" no es un número de 1 "
                                               "a 65535")
                                    .arg(QString::fromLatin1(port))),
                 qPrintable(describe(r)));
        QCOMPARE(r.out, QStringLiteral("¡¡Mensaje NO enviado al servidor SMS!! Error al conectar con www.mgm.sim\n"));
        QVERIFY(rig.mgm()->credit(kDemo) == 12);
    }

    void leftoversOfAnInterruptedSaveAreRemoved() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(demoConfig()));
        const QStringList leftovers{QStringLiteral("config.ini.AbC123"), QStringLiteral("Abreviaturas.ini.x1Y2z3"),
                                    QStringLiteral("ConfigBackup.ini.QwErTy")};
        const QStringList kept{QStringLiteral("config.ini.bak"), QStringLiteral("notas.txt.AbC123"),
                               QStringLiteral("config.ini.AbC12"), QStringLiteral("config.ini.AbC-23")};
        for (const QString& name : leftovers + kept)
            QVERIFY(writeFile(rig.dir.file(name), "a medias"));
        const Run r = run(rig, {QStringLiteral("points"), QStringLiteral("--service"), QStringLiteral("MGM")});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        for (const QString& name : leftovers)
            QVERIFY2(!QFileInfo::exists(rig.dir.file(name)), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFileInfo::exists(rig.dir.file(name)), qPrintable(name));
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

    // --sender and --schedule answer Samsung's sender prompt and scheduled-send window, whatever the stored
    // options say; the options stay as stored, the sender is kept.
    void samsungSenderAndSchedule() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig("[Samsung]\r\nCuenta=1\r\nUsuario=demo\r\n" + kPasswordKey +
                                "=demo\r\nRemitente=true\r\nProgramar=false\r\n"));
        const QDate day = QDate::currentDate().addDays(5);
        const QStringList args{QStringLiteral("send"), QStringLiteral("--service"), QStringLiteral("Samsung"),
                               QStringLiteral("--to"), QStringLiteral("612345678"), QStringLiteral("--message"),
                               QStringLiteral("Hola"), QStringLiteral("--sender"),  QStringLiteral("Ana Mª")};
        const Run r =
            run(rig, args + QStringList{QStringLiteral("--schedule"),
                                        day.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 09:30")});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.out,
                 QStringLiteral("¡¡Mensaje enviado con éxito al servidor SMS!!Te quedan 110 puntos en Samsung\n"));
        QCOMPARE(rig.sim.deliveries().size(), 1);
        QCOMPARE(rig.sim.deliveries().first().sender, QByteArray("Ana M\xAA"));
        QCOMPARE(rig.sim.deliveries().first().when, day.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + " 09:30");
        const IniFile ini = readIni(rig.config());
        QCOMPARE(ini.readString("Samsung", "Remite"), QByteArray("Ana M\xAA"));
        QCOMPARE(ini.readString("Samsung", "Remitente"), QByteArray("true"));
        QCOMPARE(ini.readString("Samsung", "Programar"), QByteArray("false"));

        // A day the window does not offer is refused at the door.
        const Run late = run(
            rig, args + QStringList{QStringLiteral("--schedule"),
                                    day.addDays(56).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 09:30")});
        QVERIFY2(late.finished && late.exitCode == 2, qPrintable(describe(late)));
        QCOMPARE(rig.sim.deliveries().size(), 1);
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

    // With "Guardar SMS enviados" on a send lands in the log; `log` lists it and `--export` writes it.
    void logListsAndExports() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(demoConfig() + "[Usuario]\r\nLog=true\r\n"));
        Run r = run(rig, sendArgs(QStringLiteral("Hola, qué tal")));
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));

        r = run(rig, {QStringLiteral("log")});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        const QStringList cells = lines.first().split(QLatin1Char('\t'));
        QCOMPARE(cells.size(), 6);
        QCOMPARE(cells.at(0), QStringLiteral("612345678"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$")).match(cells.at(1)).hasMatch(),
                 qPrintable(cells.at(1)));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d$")).match(cells.at(2)).hasMatch(),
                 qPrintable(cells.at(2)));
        QCOMPARE(cells.mid(3), QStringList({"013", "MGM", "Hola, qué tal"}));

        const QString html = rig.dir.file(QStringLiteral("historial.html"));
        r = run(rig, {QStringLiteral("log"), QStringLiteral("--export"), html});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        const QByteArray page = readFile(html);
        QVERIFY(page.startsWith("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
                                "<table border=\"1\" cellspacing=\"0\" width=\"100%\">\r\n"));
        QVERIFY(page.contains("<td nowrap>Hola, qu\xE9 tal</td>\r\n"));

        r = run(rig, {QStringLiteral("log"), QStringLiteral("--export"), rig.dir.file(QStringLiteral("a.txt"))});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral(".html, .doc o .xls")), qPrintable(describe(r)));
    }

    // A damaged log: the message, status 1, and the file as it was.
    void damagedLogIsReported() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(demoConfig()));
        const QString log = rig.dir.file(QStringLiteral("log.log"));
        QVERIFY(writeFile(log, "roto"));
        const Run r = run(rig, {QStringLiteral("log")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral(" Restaura tu log de envíos de logbackup.log")),
                 qPrintable(describe(r)));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(readFile(log), QByteArray("roto"));
    }

    // After the right program password the file stays protected by it. A file written before the verifier keeps
    // the check it had, and the tool says once how to get the stronger one.
    void programPasswordSurvivesTheRun() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(protectedConfig("secreto1")));
        const Run r = run(rig, sendArgs(QStringLiteral("Hola")), "secreto1\n");
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.err.count(kOlderCheckAdvice), 1);
        const IniFile ini = readIni(rig.config());
        QCOMPARE(ini.readString("Encriptado", "Validacion"),
                 Criptografia::EncryptNumeric(PasswordValidationText(), true, "secreto1"));
        const QByteArray stored = ini.readString("MGM", kPasswordKey);
        QVERIFY2(stored.startsWith('|'), stored.constData());
        QCOMPARE(Criptografia::DecryptNumeric(stored, true, "secreto1"), QByteArray("demo"));
        QCOMPARE(ini.readString("Encriptado", "Verificador"), QByteArray());
    }

    // The older check lets about one wrong password in 256 in. A run opened with such a password, even one that
    // saves, must not lock the owner out by writing a verifier of it.
    void luckyWrongPasswordDoesNotLockTheOwnerOut() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(protectedConfig("Secreto9")));
        const QByteArray lucky = designCheckCollision("Secreto9");
        QVERIFY(!lucky.isEmpty());
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        QVERIFY(rig.pointMgmAt(port));
        Run r = run(rig, sendArgs(QStringLiteral("Hola")), lucky + "\n");
        QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r))); // opened, and the send failed
        QVERIFY(r.err.contains(kOlderCheckAdvice));
        QCOMPARE(readIni(rig.config()).readString("Encriptado", "Verificador"), QByteArray());
        QVERIFY(rig.pointMgmAt(rig.sim.httpPort()));
        r = run(rig, sendArgs(QStringLiteral("Hola")), "Secreto9\n");
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
    }

    // Lines of standard input are read with a bound: a huge line neither takes the memory nor opens anything.
    void hugeInputLineIsCut() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(protectedConfig("secreto1")));
        const Run r = run(rig, sendArgs(QStringLiteral("Hola")), QByteArray(8 * 1024 * 1024, 's') + "\nsecreto1\n");
        QVERIFY2(r.finished && r.exitCode == 2, qPrintable(describe(r)));
        QVERIFY(r.err.contains(QStringLiteral("La contraseña no es válida")));
        QCOMPARE(rig.sim.deliveries().size(), 0);
    }

    // ---- contacts ---------------------------------------------------------------------------------------------------

    // Import from another program, list in the book's order, export again; the book is saved as at exit.
    void contactsInAndOut() {
        Rig rig;
        QVERIFY(rig.ready);
        const QString vcf = rig.dir.file(QStringLiteral("de-otro.vcf"));
        QVERIFY(writeFile(vcf, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoe\r\nTEL;TYPE=CELL:699 11 22 33\r\n"
                               "NOTE:prima\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Sin\r\nEND:VCARD\r\n"));
        const QString csv = rig.dir.file(QStringLiteral("de-otro.csv"));
        QVERIFY(writeFile(csv, "Nombre;M\xF3vil\r\nAna;612345678\r\n"));
        Run r = run(rig, {QStringLiteral("contacts"), QStringLiteral("--import"), vcf});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.out, QStringLiteral("1 contacto añadido\n"));
        QCOMPARE(r.err, QStringLiteral("1 sin número de teléfono, no añadido\n"));
        r = run(rig, {QStringLiteral("contacts"), QStringLiteral("--import"), csv});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));

        const AgendaRows book{Agenda::MakeRow("Ana", "612345678", ""), Agenda::MakeRow("Zoe", "699112233", "prima")};
        AgendaRows stored;
        QCOMPARE(LeerAgenda(rig.dir.file(QStringLiteral("Agenda.ini")), NoPasswordKey(), AskAgendaKey(), stored),
                 AgendaRead::Ok);
        QCOMPARE(stored, book);

        r = run(rig, {QStringLiteral("contacts")});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.out, QStringLiteral("Ana\t612345678\t\nZoe\t699112233\tprima\n"));
        QVERIFY(r.err.isEmpty());

        const QString out = rig.dir.file(QStringLiteral("para-otro.vcf"));
        r = run(rig, {QStringLiteral("contacts"), QStringLiteral("--export"), out});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(readFile(out), ExportVCard(book));
        QVERIFY(rig.sim.requests().isEmpty());
    }

    // With a program password the book is read only after it, and written enciphered with it when it was.
    void contactsAskForTheProgramPassword() {
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.writeConfig(protectedConfig("secreto1")));
        const QString agenda = rig.dir.file(QStringLiteral("Agenda.ini"));
        QVERIFY(GuardarAgenda(agenda, {Agenda::MakeRow("Ana", "612345678", "")}, true, "secreto1"));
        Run r = run(rig, {QStringLiteral("contacts")}, "malo\n");
        QVERIFY2(r.finished && r.exitCode == 2, qPrintable(describe(r)));
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.contains(QStringLiteral("La contraseña no es válida")));
        r = run(rig, {QStringLiteral("contacts")}, "secreto1\n");
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(r.out, QStringLiteral("Ana\t612345678\t\n"));

        const QString csv = rig.dir.file(QStringLiteral("mas.csv"));
        QVERIFY(writeFile(csv, "Beto,699\n"));
        r = run(rig, {QStringLiteral("contacts"), QStringLiteral("--import"), csv}, "secreto1\n");
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        AgendaRows stored;
        bool encrypted = false;
        QCOMPARE(LeerAgenda(agenda, "secreto1", AskAgendaKey(), stored, &encrypted), AgendaRead::Ok);
        QVERIFY(encrypted);
        QCOMPARE(stored.size(), 2);
    }

    void contactsRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        QTest::newRow("unknown kind") << QStringList{"contacts", "--export", "x.txt"} << false << 2
                                      << QStringLiteral("debe terminar en .vcf o .csv");
        QTest::newRow("both") << QStringList{"contacts", "--export", "a.vcf", "--import", "b.csv"} << false << 2
                              << QStringLiteral("no los dos");
        QTest::newRow("option of another command") << QStringList{"services", "--export", "a.vcf"} << false << 2
                                                   << QStringLiteral("--export es de las órdenes log y contacts");
        QTest::newRow("import while the program is open")
            << QStringList{"contacts", "--import", "b.csv"} << true << 2 << QStringLiteral("Tarvelo está abierto");
        QTest::newRow("file to import missing")
            << QStringList{"contacts", "--import", "no-hay.csv"} << false << 1 << QStringLiteral("No se pudo leer");
    }

    void contactsRefused() {
        QFETCH(QStringList, args);
        QFETCH(bool, locked);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(writeFile(rig.dir.file(QStringLiteral("b.csv")), "Ana,612\n"));
        for (QString& a : args) {
            if (a.contains(QLatin1Char('.')))
                a = rig.dir.file(a);
        }
        InstanceLock lock(rig.dir.path());
        if (locked)
            QVERIFY(lock.tryLock());
        const Run r = run(rig, args);
        QVERIFY2(r.finished && r.exitCode == exitCode, qPrintable(describe(r)));
        QVERIFY2(r.err.contains(err), qPrintable(describe(r)));
        QVERIFY(!QFileInfo::exists(rig.dir.file(QStringLiteral("Agenda.ini"))));
    }

    // A book that does not open is neither listed nor touched.
    void contactsLeaveAnUnreadableBookAlone() {
        Rig rig;
        QVERIFY(rig.ready);
        const QString agenda = rig.dir.file(QStringLiteral("Agenda.ini"));
        const QByteArray content = GuardarAgenda({Agenda::MakeRow("Ana", "612", "")}, true, "otra1");
        QVERIFY(writeFile(agenda, content));
        QVERIFY(writeFile(rig.dir.file(QStringLiteral("b.csv")), "Beto,699\n"));
        for (const QStringList& args :
             {QStringList{"contacts"}, QStringList{"contacts", "--import", rig.dir.file("b.csv")}}) {
            const Run r = run(rig, args);
            QVERIFY2(r.finished && r.exitCode == 1, qPrintable(describe(r)));
            QVERIFY2(r.err.contains(QStringLiteral("No se pudo leer la agenda")), qPrintable(describe(r)));
        }
        // Nor does a send replace it.
        QVERIFY(rig.writeConfig(demoConfig()));
        const Run r = run(rig, sendArgs(QStringLiteral("Hola")));
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(describe(r)));
        QCOMPARE(readFile(agenda), content);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
