// tarvelo-cli's accounts and passwords commands, and a send through tarvelo-sim whose password only the keyring
// holds, against the real Secret Service of the private session keyringsession.sh starts. A kill at each step of a
// move leaves every password where the program finds it.
#include "keyringdata.h"
#include "keyringrig.h"
#include "shell/instancelock.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "toolrun.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QtTest>

using KeyringData::Known;

namespace {

// A guard against a tool that hangs, not a timing requirement.
constexpr int kHangGuardMs = 120000;
const QString kInKeyring = QStringLiteral("Las contraseñas están ahora en el llavero del escritorio.");
const QString kInFile = QStringLiteral("Las contraseñas están ahora en config.ini.");

using Run = ToolRun;

QString describe(const Run& r) {
    return Describe(r);
}

QString binary(const char* variable, const QString& fallback) {
    const QString path = qEnvironmentVariable(variable);
    return path.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(fallback) : path;
}

struct Folder {
    TempDataDir dir;
    QProcess sim;

    ~Folder() {
        if (sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished();
        }
    }
    QString settings() const { return dir.file(QStringLiteral("config.ini")); }
    QString backup() const { return dir.file(QStringLiteral("ConfigBackup.ini")); }
    QByteArray simLog() const { return readFile(dir.file(QStringLiteral("sim.log"))); }

    // tarvelo-sim from the build, on free ports, writing servidores.ini here (as scripts/run starts it).
    bool startSimulator() {
        sim.setStandardOutputFile(dir.file(QStringLiteral("sim.log")));
        sim.setStandardErrorFile(dir.file(QStringLiteral("sim.log")), QIODevice::Append);
        sim.start(binary("TARVELO_SIM_BIN", QStringLiteral("../sim/tarvelo-sim")),
                  {QStringLiteral("--dir"), dir.path(), QStringLiteral("--http-port"), QStringLiteral("0"),
                   QStringLiteral("--smtp-port"), QStringLiteral("0")});
        if (!sim.waitForStarted())
            return false;
        return QTest::qWaitFor([this] { return QFileInfo(dir.file(QStringLiteral("servidores.ini"))).size() > 0; },
                               30000);
    }

    // Runs the tool on this folder; standard input gets input and is then closed. killAfter: the tool is killed
    // once it printed that many lines on standard error (with a pause after each step of a move, it is then
    // inside that pause).
    Run run(const QStringList& args, const QByteArray& input = {}, int killAfter = 0) {
        ToolOptions o;
        o.input = input;
        o.killAfterErrLines = killAfter;
        if (killAfter > 0)
            o.set = {{QStringLiteral("TARVELO_TEST_STEP_PAUSE_MS"), QStringLiteral("300")}};
        o.hangGuardMs = kHangGuardMs;
        return RunTool(binary("TARVELO_CLI_BIN", QStringLiteral("../src/tarvelo-cli")),
                       QStringList{QStringLiteral("--dir"), dir.path()} + args, o);
    }
};

QStringList passwords(const char* direction) {
    return {QStringLiteral("passwords"), QString::fromLatin1(direction)};
}

QStringList setAccount(const QString& service, int account, const QString& user) {
    return {QStringLiteral("accounts"), QStringLiteral("--service"), service, QStringLiteral("--account"),
            QString::number(account),   QStringLiteral("--user"),    user};
}

QStringList send() {
    return {QStringLiteral("send"),      QStringLiteral("--service"), QStringLiteral("MGM"),  QStringLiteral("--to"),
            QStringLiteral("612345678"), QStringLiteral("--message"), QStringLiteral("Hola"), QStringLiteral("--yes")};
}

#define EXPECT_EXIT(run, code)                                                                                         \
    do {                                                                                                               \
        const Run& r_ = (run);                                                                                         \
        QVERIFY2(r_.finished&& r_.exitCode == (code), qPrintable(describe(r_)));                                       \
    } while (false)

} // namespace

class TestKeyringCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(KeyringRig::secretServiceRunning(),
                 "no Secret Service on the session bus: run this test through tests/support/keyringsession.sh");
        qunsetenv("http_proxy");
    }

    void cleanup() {
        if (KeyringRig::isLocked())
            QVERIFY(KeyringRig::unlock());
        for (const QString& key : KeyringRig::allKeys())
            KeyringRig::clear(key);
    }

    // Without the option: accounts set from the terminal land in config.ini, enciphered; the list shows user names
    // only, the selected account marked.
    void accountsInTheSettingsFile() {
        Folder f;
        Run r = f.run({QStringLiteral("accounts")});
        EXPECT_EXIT(r, 0);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(QStringLiteral("Las contraseñas están en config.ini.")), qPrintable(r.err));

        EXPECT_EXIT(f.run(setAccount(QStringLiteral("MGM"), 1, QStringLiteral("demo@tarvelo.sim")), "demo\n"), 0);
        r = f.run(setAccount(QStringLiteral("mgm"), 2, QStringLiteral("otro")), "clave dos\r\n");
        EXPECT_EXIT(r, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("Cuenta 2 de MGM guardada (contraseña en config.ini)."));
        r = f.run({QStringLiteral("accounts")});
        EXPECT_EXIT(r, 0);
        QCOMPARE(r.out, QStringLiteral("MGM\t1\tdemo@tarvelo.sim\t*\nMGM\t2\totro\n"));
        QVERIFY(!r.out.contains(QStringLiteral("demo\t")) && !r.out.contains(QStringLiteral("clave")));

        IniFile ini;
        ini.load(f.settings());
        QCOMPARE(ini.readString("MGM", KeyringData::kPassKey),
                 Criptografia::EncryptNumeric("demo", true, NoPasswordKey()));
        QCOMPARE(ini.readString("MGM", KeyringData::kPassKey + "1"),
                 Criptografia::EncryptNumeric("clave dos", true, NoPasswordKey()));
        QVERIFY(!ini.hasKey("Encriptado", "Llavero"));
    }

    void accountsRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("err");
        const QStringList mgm1 = setAccount(QStringLiteral("MGM"), 1, QStringLiteral("demo"));
        QTest::newRow("no user") << mgm1.mid(0, 5) << QByteArray("x\n")
                                 << QStringLiteral("accounts necesita --service, --account y --user juntos");
        QTest::newRow("account 11") << setAccount(QStringLiteral("MGM"), 11, QStringLiteral("demo"))
                                    << QByteArray("x\n") << QStringLiteral("--account debe ser un número de 1 a 10");
        QTest::newRow("empty user") << setAccount(QStringLiteral("MGM"), 1, QString()) << QByteArray("x\n")
                                    << QStringLiteral("--user no puede estar vacío");
        QTest::newRow("service without accounts")
            << setAccount(QStringLiteral("Correo Orange"), 1, QStringLiteral("demo")) << QByteArray("x\n")
            << QStringLiteral("Servidor sin cuentas o desconocido: Correo Orange");
        QTest::newRow("no input") << mgm1 << QByteArray() << QStringLiteral("No se ha escrito ninguna contraseña.");
        QTest::newRow("empty password") << mgm1 << QByteArray("\n")
                                        << QStringLiteral("La contraseña no puede estar vacía.");
        QTest::newRow("256 characters") << mgm1 << QByteArray(256, 'x') + '\n'
                                        << QStringLiteral("La contraseña es demasiado larga (más de 255 caracteres).");
        QTest::newRow("256 two-byte characters") << mgm1 << QString(256, QChar(0xF1)).toUtf8() + '\n'
                                                 << QStringLiteral("La contraseña es demasiado larga");
        QTest::newRow("a megabyte without a line end")
            << mgm1 << QByteArray(1 << 20, 'x') << QStringLiteral("La contraseña es demasiado larga");
        QTest::newRow("outside Windows-1252")
            << mgm1 << QByteArray("日本\n") << QStringLiteral("caracteres que no se pueden usar: 日, 本");
        QTest::newRow("passwords without direction") << QStringList{QStringLiteral("passwords")} << QByteArray()
                                                     << QStringLiteral("passwords necesita --to-keyring o --to-file");
        QTest::newRow("both directions") << QStringList{QStringLiteral("passwords"), QStringLiteral("--to-keyring"),
                                                        QStringLiteral("--to-file")}
                                         << QByteArray()
                                         << QStringLiteral("passwords necesita --to-keyring o --to-file");
        QTest::newRow("account options on passwords")
            << passwords("--to-keyring") + QStringList{QStringLiteral("--service"), QStringLiteral("MGM")}
            << QByteArray() << QStringLiteral("--service, --account y --user son de la orden accounts");
    }
    void accountsRefused() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QString, err);
        Folder f;
        const Run r = f.run(args, input);
        EXPECT_EXIT(r, 2);
        QVERIFY2(r.err.contains(err), qPrintable(describe(r)));
        QVERIFY(!QFile::exists(f.settings()));
    }

    // The longest password taken (255 bytes) survives config.ini under the longest program password and the move
    // into the keyring; with a program password set, that one comes first.
    void passwordLinesWithAProgramPassword() {
        Folder f;
        const QByteArray program(17, '\xFF');
        writeFile(f.settings(), KeyringData::config(program));
        const QByteArray longest(255, '\xFF');
        // Typed in UTF-8, as a terminal sends them: "ÿ" is one byte in Windows-1252.
        const QByteArray programLine = Cp1252::toUnicode(program).toUtf8() + '\n';
        const QByteArray longestLine = Cp1252::toUnicode(longest).toUtf8() + '\n';
        EXPECT_EXIT(f.run(setAccount(QStringLiteral("Danet"), 4, QStringLiteral("cuatro")), programLine + longestLine),
                    0);
        EXPECT_EXIT(f.run(setAccount(QStringLiteral("Danet"), 4, QStringLiteral("cuatro")), "malo\nx\n"), 2);
        Profile profile(AllGateways().accountServices());
        IniFile ini;
        ini.load(f.settings());
        Protection p;
        QVERIFY(StartupCheck(ReadStoredKeys(ini), p));
        QVERIFY(TryPassword(ReadPromptKeys(ini), program, p));
        ReadSettings(f.dir.path(), profile, p, QSize(), QSize());
        QCOMPARE(profile.accounts.password(profile.accounts.rowOf(QStringLiteral("Danet")), 4), longest);

        EXPECT_EXIT(f.run(passwords("--to-keyring"), programLine), 0);
        QVERIFY(KeyringData::holdsNoPassword(readFile(f.settings()), program));
        ini.load(f.settings());
        QCOMPARE(QString::fromUtf8(KeyringRig::lookup(QString::fromLatin1(ini.readString("Encriptado", "Llavero")) +
                                                      QStringLiteral("/Danet/4"))),
                 Cp1252::toUnicode(longest));
        QCOMPARE(KeyringData::locate(f.dir.path(), program).lost, QStringList());
        EXPECT_EXIT(f.run(passwords("--to-file"), programLine), 0);
        QCOMPARE(KeyringData::locate(f.dir.path(), program).inFile, KeyringData::passwords().size());
    }

    // With the option on: both moves, accounts set into the keyring, nothing in the data folder meanwhile.
    void movesAndAccountsInTheKeyring() {
        Folder f;
        writeFile(f.settings(), KeyringData::config());
        Run r = f.run(passwords("--to-keyring"));
        EXPECT_EXIT(r, 0);
        QCOMPARE(r.out.trimmed(), kInKeyring);
        KeyringData::Whereabouts w = KeyringData::locate(f.dir.path());
        QCOMPARE(w.lost, QStringList());
        QCOMPARE(w.inKeyring, KeyringData::passwords().size());
        for (const QString& file : {f.settings(), f.backup()})
            QVERIFY2(KeyringData::holdsNoPassword(readFile(file)), qPrintable(file));

        r = f.run({QStringLiteral("accounts")});
        EXPECT_EXIT(r, 0);
        QCOMPARE(r.out, QStringLiteral("MGM\t1\tdemo@tarvelo.sim\t*\nSamsung\t3\ttres\t*\nWOWLG\t10\tdiez\t*\n"));
        QVERIFY(r.err.contains(QStringLiteral("Las contraseñas están en el llavero del escritorio.")));

        r = f.run(setAccount(QStringLiteral("Samsung"), 3, QStringLiteral("tres")), "otra\n");
        EXPECT_EXIT(r, 0);
        QVERIFY(r.out.contains(QStringLiteral("contraseña en el llavero del escritorio")));
        QCOMPARE(KeyringRig::lookup(QString::fromLatin1(w.folderId) + QStringLiteral("/Samsung/3")),
                 QByteArray("otra"));
        QVERIFY(KeyringData::holdsNoPassword(readFile(f.settings())));
        // Back to the first password, typed in UTF-8 as a terminal sends it.
        EXPECT_EXIT(f.run(setAccount(QStringLiteral("Samsung"), 3, QStringLiteral("tres")),
                          QStringLiteral("ñandú clave tres\n").toUtf8()),
                    0);

        r = f.run(passwords("--to-keyring"));
        EXPECT_EXIT(r, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("Las contraseñas ya están en el llavero del escritorio."));

        r = f.run(passwords("--to-file"));
        EXPECT_EXIT(r, 0);
        QCOMPARE(r.out.trimmed(), kInFile);
        w = KeyringData::locate(f.dir.path());
        QCOMPARE(w.lost, QStringList());
        QCOMPARE(w.inFile, KeyringData::passwords().size());
        QCOMPARE(KeyringRig::allKeys(), QStringList());
        QCOMPARE(readFile(f.backup()), readFile(f.settings()));
        r = f.run(passwords("--to-file"));
        EXPECT_EXIT(r, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("Las contraseñas ya están en config.ini."));
    }

    // What writes waits for the open program; the list only reads.
    void refusedWhileTheProgramIsOpen() {
        Folder f;
        writeFile(f.settings(), KeyringData::config());
        InstanceLock lock(f.dir.path());
        QVERIFY(lock.tryLock());
        for (const QStringList& args :
             {passwords("--to-keyring"), setAccount(QStringLiteral("MGM"), 2, QStringLiteral("dos"))}) {
            const Run r = f.run(args, "x\n");
            EXPECT_EXIT(r, 2);
            QVERIFY2(r.err.contains(QStringLiteral("Tarvelo está abierto")), qPrintable(describe(r)));
        }
        EXPECT_EXIT(f.run({QStringLiteral("accounts")}), 0);
        QCOMPARE(readFile(f.settings()), KeyringData::config());
    }

    // A send and "Puntos" through tarvelo-sim with a password only the keyring holds; an entry deleted behind the
    // program's back stops the send before the service is asked, until the password is typed again.
    void sendThroughTheSimulator() {
        Folder f;
        QVERIFY(f.startSimulator());
        writeFile(f.settings(), KeyringData::config());
        EXPECT_EXIT(f.run(passwords("--to-keyring")), 0);
        QVERIFY(KeyringData::holdsNoPassword(readFile(f.settings())));

        Run r = f.run(send());
        EXPECT_EXIT(r, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Mensaje enviado con éxito")), qPrintable(describe(r)));
        QTRY_COMPARE(f.simLog().count("ENTREGADO"), 1);
        r = f.run({QStringLiteral("points"), QStringLiteral("--service"), QStringLiteral("MGM")});
        EXPECT_EXIT(r, 0);
        QVERIFY2(r.out.contains(QStringLiteral("Te quedan 11 SMS en MGM")), qPrintable(describe(r)));
        QVERIFY(KeyringData::holdsNoPassword(readFile(f.settings())));

        const QByteArray id = KeyringData::locate(f.dir.path()).folderId;
        QVERIFY(KeyringRig::clear(QString::fromLatin1(id) + QStringLiteral("/MGM/1")));
        r = f.run(send());
        EXPECT_EXIT(r, 2);
        QVERIFY2(r.err.contains(
                     QStringLiteral("No se encontró la contraseña de MGM, cuenta 1 (demo@tarvelo.sim) en el llavero")),
                 qPrintable(describe(r)));
        QTest::qWait(200);
        QCOMPARE(f.simLog().count("ENTREGADO"), 1);

        EXPECT_EXIT(f.run(setAccount(QStringLiteral("MGM"), 1, QStringLiteral("demo@tarvelo.sim")), "demo\n"), 0);
        EXPECT_EXIT(f.run(send()), 0);
        QTRY_COMPARE(f.simLog().count("ENTREGADO"), 2);
    }

    // A locked keyring that stays locked: nothing moves, nothing is sent, the tool says why.
    void lockedKeyring() {
        Folder f;
        writeFile(f.settings(), KeyringData::config());
        QVERIFY(KeyringRig::lock());
        Run r = f.run(passwords("--to-keyring"));
        EXPECT_EXIT(r, 1);
        QVERIFY2(r.err.contains(QStringLiteral("El llavero del escritorio está bloqueado")), qPrintable(describe(r)));
        QCOMPARE(readFile(f.settings()), KeyringData::config());
        QVERIFY(!QFile::exists(f.backup()));
        QVERIFY(KeyringRig::unlock());
        QCOMPARE(KeyringRig::allKeys(), QStringList());

        EXPECT_EXIT(f.run(passwords("--to-keyring")), 0);
        const QByteArray inKeyring = readFile(f.settings());
        QVERIFY(KeyringRig::lock());
        r = f.run(passwords("--to-file"));
        EXPECT_EXIT(r, 1);
        QVERIFY(r.err.contains(QStringLiteral("bloqueado")));
        QCOMPARE(readFile(f.settings()), inKeyring);
        r = f.run(send());
        EXPECT_EXIT(r, 2);
        QVERIFY2(r.err.contains(QStringLiteral("bloqueado")), qPrintable(describe(r)));
        r = f.run(setAccount(QStringLiteral("MGM"), 2, QStringLiteral("dos")), "dos\n");
        EXPECT_EXIT(r, 1);
        QCOMPARE(readFile(f.settings()), inKeyring);
        QVERIFY(KeyringRig::unlock());
        QCOMPARE(KeyringData::locate(f.dir.path()).lost, QStringList());
    }

    // Killed after each step of a move (the tool pauses there): every password is in config.ini or in the keyring
    // entry config.ini names, and the move run again completes.
    void killedDuringTheMove_data() {
        QTest::addColumn<bool>("toKeyring");
        QTest::addColumn<int>("step");
        // Into it: 4 passwords written and read back, the backup, config.ini. Out of it: 4 read, the backup,
        // config.ini, 4 deleted.
        for (int step = 1; step <= 6; ++step)
            QTest::newRow(qPrintable(QStringLiteral("into the keyring, after step %1").arg(step))) << true << step;
        for (int step = 1; step <= 10; ++step)
            QTest::newRow(qPrintable(QStringLiteral("out of the keyring, after step %1").arg(step))) << false << step;
    }
    void killedDuringTheMove() {
        QFETCH(bool, toKeyring);
        QFETCH(int, step);
        Folder f;
        writeFile(f.settings(), KeyringData::config());
        if (!toKeyring)
            EXPECT_EXIT(f.run(passwords("--to-keyring")), 0);
        const Run killed = f.run(passwords(toKeyring ? "--to-keyring" : "--to-file"), {}, step);
        QVERIFY2(!killed.finished, qPrintable(describe(killed)));
        QCOMPARE(killed.err.count(QLatin1Char('\n')), step);
        QCOMPARE(KeyringData::locate(f.dir.path()).lost, QStringList());

        const Run again = f.run(passwords(toKeyring ? "--to-keyring" : "--to-file"));
        EXPECT_EXIT(again, 0);
        const KeyringData::Whereabouts w = KeyringData::locate(f.dir.path());
        QCOMPARE(w.lost, QStringList());
        QCOMPARE(toKeyring ? w.inKeyring : w.inFile, KeyringData::passwords().size());
        if (toKeyring) {
            for (const QString& file : {f.settings(), f.backup()})
                QVERIFY2(KeyringData::holdsNoPassword(readFile(file)), qPrintable(file));
        }
    }
};

QTEST_GUILESS_MAIN(TestKeyringCli)
#include "tst_keyringcli.moc"
