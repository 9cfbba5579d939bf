#include "base/cp1252.h"
#include "engine/smsengine.h"
#include "fakeconnection.h"
#include "gatewayrig.h"
#include "legacycipher.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"
#include "protection/passwordcheck.h"
#include "scriptedfrontend.h"
#include "settings/inifile.h"
#include "settings/settingsfile.h"
#include "tempdatadir.h"
#include "testfiles.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

namespace {

const QSize kScreen(1024, 768);
const QSize kWindow(400, 300);
const int kCentredTop = 768 / 2 - 300 / 2;
const int kCentredLeft = 1024 / 2 - 400 / 2;

// "Contraseña" as the file holds it.
const QByteArray kPass = QByteArray("Contrase\xF1") + "a";

QByteArray numeric(const QByteArray& s, const QByteArray& key = NoPasswordKey()) {
    return Criptografia::EncryptNumeric(s, true, key);
}

// A value survives the INI reading rules unchanged.
bool survivesIni(const QByteArray& v) {
    if (v.contains('\r') || v.contains('\n') || v.isEmpty())
        return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return !blank(v.front()) && !blank(v.back()) && v.front() != '"' && v.front() != '\'';
}

QByteArray crlf(const QByteArray& text) {
    QByteArray out = text;
    return out.replace("\n", "\r\n");
}

int row(const char* service) {
    return AccountRowOf(QString::fromLatin1(service));
}

// An engine without a network and the start-up sequence around the settings file.
struct Rig {
    ScriptedFrontend fe;
    FakeNetwork net;
    SmsEngine engine{fe, AllGateways(), net.factory()};
    Protection p;
    SettingsReadResult read;
    bool prompted = false;

    QString config(const TempDataDir& dir) const { return dir.file(QStringLiteral("config.ini")); }

    // Stage 1 (the password check, with the typed password when one is asked for), then LeerConfig.
    void start(const TempDataDir& dir, const QByteArray& typed = {}) {
        IniFile ini;
        ini.load(config(dir));
        prompted = StartupCheck(ReadStoredKeys(ini), p);
        if (prompted)
            QVERIFY(TryPassword(ReadPromptKeys(ini), typed, p));
        // As the session does it: read into the profile, apply it, keep what saving would write now.
        read = ReadSettings(dir.path(), engine.profile(), p, kScreen, kWindow);
        engine.applyProfile();
        engine.collectProfile();
        read.baseline = BuildSettingsFile(engine.profile(), p, read);
    }
    bool save(const TempDataDir& dir) {
        engine.collectProfile();
        return SaveSettings(dir.path(), engine.profile(), p, read);
    }
    IniFile saved(const TempDataDir& dir) const {
        IniFile ini;
        ini.load(config(dir));
        return ini;
    }
};

// The counters as a stored profile brings them, put into effect as the start does.
void setCounters(SmsEngine& e, int sent, int notSent) {
    e.collectProfile();
    e.profile().sent = sent;
    e.profile().notSent = notSent;
    e.applyProfile();
}

// A state touching every key, used by the order and round-trip tests.
void fillState(SmsEngine& e, int notSent = 0) {
    e.profile().server = "MenuServidor4";
    e.profile().sent = 5;
    e.profile().notSent = notSent;
    e.applyProfile();
    Options& o = e.options();
    o.CaseSensitive = false;
    o.BringToFront = true;
    o.Skin = "piel.skn";
    o.LogHeight = 300;
    o.LogWidth = 500;
    o.LogTop = 10;
    o.LogLeft = 20;
    o.Frases[1] = "hola";
    o.Frases[8] = "adios";
    o.SonidoRuta1 = "a.wav";
    o.Sonido1 = true;
    o.ProxyHost = "proxy.example";
    o.ProxyPort = "8080";
    o.ProxyUser = "pepe";
    o.ProxyPass = "pc";
    o.TimeoutSeconds = 45;
    e.accounts().user(row("MGM"), 1) = "u1";
    e.accounts().password(row("MGM"), 1) = "k1";
    e.accounts().setSelected(row("Samsung"), 2);
    e.accounts().user(row("Samsung"), 2) = "s2";
    e.accounts().password(row("Samsung"), 2) = "k2";
    e.accounts().user(row("Samsung"), 3) = "sinclave"; // no password: not written
    o.Tray = true;
    o.Abreviar = false;
    o.UsarProxy = true;
    o.Autocompletar = true;
    o.Autoactualizar = false;
    o.SiempreVisible = true;
    o.Left = 40;
    o.Top = 30;
    o.SaveLog = true;
    o.ColorFondo = 65280;
    o.ColorLetra = 255;
    e.setServiceOption("MenuConfigurarRemitenteSamsung", true);
    e.profile().serviceSettings.setText("Samsung", "Remite", "Pepe");
    e.setServiceOption("MenuProgramarSamsung", false);
    e.profile().recipientHistory = {"600111222", "600333444"};
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshStartDefaults() {
        TempDataDir dir;
        Rig r;
        r.start(dir);
        QVERIFY(!r.prompted);
        QVERIFY(!r.read.fileUnreadable);
        const Options& o = r.engine.options();
        QVERIFY(o.Tray);
        QVERIFY(!o.SiempreVisible);
        QVERIFY(o.Abreviar);
        QVERIFY(o.Autoactualizar);
        QVERIFY(o.Autocompletar);
        QVERIFY(!o.UsarProxy);
        QVERIFY(!o.SaveLog);
        QCOMPARE(o.Top, kCentredTop);
        QCOMPARE(o.Left, kCentredLeft);
        QCOMPARE(o.ColorFondo, 0u);
        QCOMPARE(o.ColorLetra, 65535u);
        QCOMPARE(r.engine.view().sent, 0);
        QCOMPARE(r.engine.view().notSent, 0);
        QCOMPARE(r.engine.view().panServer, QByteArray("Noxtrum"));
        QCOMPARE(r.engine.catalogue().checkedName(), QByteArray("MenuServidor7"));
        QVERIFY(r.engine.profile().recipientHistory.isEmpty());
        for (int row = 0; row < AccountRows(); ++row) {
            QCOMPARE(r.engine.accounts().user(row, 0), QByteArray("1"));
            QCOMPARE(r.engine.accounts().password(row, 0), QByteArray("1"));
            for (int c = 1; c < Accounts::kColumns; ++c) {
                QVERIFY(r.engine.accounts().user(row, c).isEmpty());
                QVERIFY(r.engine.accounts().password(row, c).isEmpty());
            }
        }
        QCOMPARE(o.LogTop, 0);
        QCOMPARE(o.LogLeft, 0);
        QCOMPARE(o.LogWidth, 619);
        QCOMPARE(o.LogHeight, 343);
        QVERIFY(o.CaseSensitive);
        QVERIFY(o.BringToFront);
        QVERIFY(!o.Sonido1);
        QVERIFY(!o.Sonido2);
        QVERIFY(o.Frases[0].isEmpty());
        QVERIFY(r.p.PasswordsEncrypted);
        QCOMPARE(r.engine.accountEditor().comboServer.at(r.engine.accountEditor().serverPos),
                 QStringLiteral("Noxtrum"));

        // Passwords entered in this run are written enciphered.
        r.engine.accounts().user(row("Noxtrum"), 1) = "pepe";
        r.engine.accounts().password(row("Noxtrum"), 1) = "clave";
        r.engine.options().ProxyPass = "proxyclave";
        QVERIFY(r.save(dir));
        const IniFile ini = r.saved(dir);
        QCOMPARE(ini.readString("Noxtrum", kPass), numeric("clave"));
        QCOMPARE(ini.readString("Proxy", kPass), numeric("proxyclave"));
        QCOMPARE(ini.readString("Encriptado", "Version"), QByteArray("2"));
        QCOMPARE(ini.readString("Encriptado", "Validacion"), DefaultValidacion());
        QCOMPARE(ini.readString("Encriptado", "Cripted"), QByteArray("true"));
        QCOMPARE(ini.readString("Usuario", "Server"), QByteArray("MenuServidor7"));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("ConfigBackup.ini"))));
        const QFile::Permissions perms = QFile::permissions(r.config(dir));
        QVERIFY(!(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
    }

    void booleans_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value"); // null = key absent
        QTest::addColumn<bool>("expected");
        const QByteArray u("Usuario");
        QTest::newRow("Tray TRUE") << u << QByteArray("Tray") << QByteArray("TRUE") << true;
        QTest::newRow("Tray True") << u << QByteArray("Tray") << QByteArray("True") << true;
        QTest::newRow("Tray true") << u << QByteArray("Tray") << QByteArray("true") << true;
        QTest::newRow("Tray 1") << u << QByteArray("Tray") << QByteArray("1") << false;
        QTest::newRow("Tray yes") << u << QByteArray("Tray") << QByteArray("yes") << false;
        QTest::newRow("Tray quoted") << u << QByteArray("Tray") << QByteArray("\"true\"") << true;
        QTest::newRow("Tray empty") << u << QByteArray("Tray") << QByteArray("") << false;
        QTest::newRow("Tray absent") << u << QByteArray("Tray") << QByteArray() << true;
        QTest::newRow("SiempreVisible absent") << u << QByteArray("SiempreVisible") << QByteArray() << false;
        QTest::newRow("SiempreVisible tRuE") << u << QByteArray("SiempreVisible") << QByteArray("tRuE") << true;
        QTest::newRow("Log true") << u << QByteArray("Log") << QByteArray("true") << true;
        QTest::newRow("UsarProxy true") << u << QByteArray("UsarProxy") << QByteArray("true") << true;
        QTest::newRow("Proxy is never read") << u << QByteArray("Proxy") << QByteArray("true") << false;
        QTest::newRow("CaseSensitive false") << u << QByteArray("CaseSensitive") << QByteArray("false") << false;
        QTest::newRow("BringToFront no") << u << QByteArray("BringToFront") << QByteArray("no") << false;
        QTest::newRow("Sonido2 TRUE") << QByteArray("Sonidos") << QByteArray("Sonido2") << QByteArray("TRUE") << true;
        QTest::newRow("Programar true") << QByteArray("Samsung") << QByteArray("Programar") << QByteArray("true")
                                        << true;
    }

    void booleans() {
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        TempDataDir dir;
        QByteArray file = "[" + section + "]\r\n";
        if (!value.isNull())
            file += key + "=" + value + "\r\n";
        QVERIFY(writeFile(dir.file(QStringLiteral("config.ini")), file));
        Rig r;
        r.start(dir);
        const Options& o = r.engine.options();
        const QHash<QByteArray, bool> seen = {
            {"Tray", o.Tray},
            {"SiempreVisible", o.SiempreVisible},
            {"Log", o.SaveLog},
            {"UsarProxy", o.UsarProxy},
            {"Proxy", o.UsarProxy},
            {"CaseSensitive", o.CaseSensitive},
            {"BringToFront", o.BringToFront},
            {"Sonido2", o.Sonido2},
            {"Programar", r.engine.serviceOption("MenuProgramarSamsung")},
        };
        QVERIFY(seen.contains(key));
        QCOMPARE(seen.value(key), expected);
    }

    void integers_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("expected");
        const QByteArray u("Usuario");
        const QByteArray l("Log");
        QTest::newRow("ColorFondo 0x00FF00") << u << QByteArray("ColorFondo") << QByteArray("0x00FF00") << 65280LL;
        QTest::newRow("ColorFondo 0X00ff00") << u << QByteArray("ColorFondo") << QByteArray("0X00ff00") << 65280LL;
        QTest::newRow("ColorFondo $FF") << u << QByteArray("ColorFondo") << QByteArray("$FF") << 255LL;
        QTest::newRow("ColorFondo green") << u << QByteArray("ColorFondo") << QByteArray("green") << 0LL;
        QTest::newRow("ColorFondo 12") << u << QByteArray("ColorFondo") << QByteArray("12") << 12LL;
        QTest::newRow("ColorLetra green") << u << QByteArray("ColorLetra") << QByteArray("green") << 65535LL;
        QTest::newRow("ColorLetra 255") << u << QByteArray("ColorLetra") << QByteArray("255") << 255LL;
        QTest::newRow("Log Height x") << l << QByteArray("Height") << QByteArray("x") << 343LL;
        QTest::newRow("Log Height hex is not strict") << l << QByteArray("Height") << QByteArray("0x10") << 343LL;
        QTest::newRow("Log Height 400") << l << QByteArray("Height") << QByteArray("400") << 400LL;
        QTest::newRow("Log Width 12a") << l << QByteArray("Width") << QByteArray("12a") << 619LL;
        QTest::newRow("Log Width 700") << l << QByteArray("Width") << QByteArray("700") << 700LL;
        QTest::newRow("Log Top -5") << l << QByteArray("Top") << QByteArray("-5") << -5LL;
        QTest::newRow("Log Left 7") << l << QByteArray("Left") << QByteArray("7") << 7LL;
        QTest::newRow("mail time-out 45") << u << QByteArray("TiempoEsperaCorreo") << QByteArray("45") << 45LL;
        QTest::newRow("mail time-out $10") << u << QByteArray("TiempoEsperaCorreo") << QByteArray("$10") << 16LL;
        QTest::newRow("mail time-out x") << u << QByteArray("TiempoEsperaCorreo") << QByteArray("x") << 30LL;
        QTest::newRow("pause 0") << u << QByteArray("PausaEnvios") << QByteArray("0") << 0LL;
        QTest::newRow("pause 45") << u << QByteArray("PausaEnvios") << QByteArray("45") << 45LL;
        QTest::newRow("pause x") << u << QByteArray("PausaEnvios") << QByteArray("x") << 3LL;
        QTest::newRow("pause -1") << u << QByteArray("PausaEnvios") << QByteArray("-1") << 3LL;
        QTest::newRow("pause above an hour") << u << QByteArray("PausaEnvios") << QByteArray("3601") << 3LL;
    }

    void integers() {
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(qint64, expected);
        TempDataDir dir;
        QVERIFY(
            writeFile(dir.file(QStringLiteral("config.ini")), "[" + section + "]\r\n" + key + "=" + value + "\r\n"));
        Rig r;
        r.start(dir);
        const Options& o = r.engine.options();
        const QHash<QByteArray, qint64> seen = {
            {"ColorFondo", o.ColorFondo},
            {"ColorLetra", o.ColorLetra},
            {"Height", o.LogHeight},
            {"Width", o.LogWidth},
            {"Top", o.LogTop},
            {"Left", o.LogLeft},
            {"TiempoEsperaCorreo", o.MailTimeoutSeconds},
            {"PausaEnvios", o.PausaEnvios},
        };
        QVERIFY(seen.contains(key));
        QCOMPARE(seen.value(key), expected);
    }

    void windowPosition_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        QTest::newRow("absent") << QByteArray() << kCentredTop << kCentredLeft;
        QTest::newRow("both 0") << QByteArray("Top=0\r\nLeft=0\r\n") << kCentredTop << kCentredLeft;
        QTest::newRow("top only") << QByteArray("Top=5\r\nLeft=0\r\n") << 5 << 0;
        QTest::newRow("left only") << QByteArray("Left=7\r\n") << 0 << 7;
        QTest::newRow("both set") << QByteArray("Top=50\r\nLeft=70\r\n") << 50 << 70;
        QTest::newRow("not numbers") << QByteArray("Top=x\r\nLeft=$10\r\n") << kCentredTop << kCentredLeft;
    }

    void windowPosition() {
        QFETCH(QByteArray, lines);
        QFETCH(int, top);
        QFETCH(int, left);
        TempDataDir dir;
        QVERIFY(writeFile(dir.file(QStringLiteral("config.ini")), "[Usuario]\r\n" + lines));
        Rig r;
        r.start(dir);
        QCOMPARE(r.engine.options().Top, top);
        QCOMPARE(r.engine.options().Left, left);
    }

    void timeout_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("seconds");
        QTest::newRow("absent") << QByteArray() << 60;
        QTest::newRow("decimal") << QByteArray("TiempoEspera=15\r\n") << 15;
        QTest::newRow("hexadecimal") << QByteArray("TiempoEspera=0x1E\r\n") << 30;
        QTest::newRow("not a number") << QByteArray("TiempoEspera=mucho\r\n") << 60;
        QTest::newRow("0 would wait for ever") << QByteArray("TiempoEspera=0\r\n") << 60;
        QTest::newRow("negative") << QByteArray("TiempoEspera=-5\r\n") << 60;
    }

    void timeout() {
        QFETCH(QByteArray, lines);
        QFETCH(int, seconds);
        TempDataDir dir;
        writeFile(dir.file(QStringLiteral("config.ini")), "[Usuario]\r\n" + lines);
        Rig r;
        r.start(dir);
        QCOMPARE(r.engine.options().TimeoutSeconds, seconds);
        QVERIFY(r.save(dir));
        QCOMPARE(r.saved(dir).readString("Usuario", "TiempoEspera"), QByteArray::number(seconds));
    }

    // A file saved by a UTF-8 editor spells the key "Contraseña" in UTF-8; the passwords are read all the same and
    // written back in the file's own spelling.
    void passwordKeyInUtf8() {
        const QByteArray utf8Key = QByteArray("Contrase\xC3\xB1") + "a";
        TempDataDir dir;
        writeFile(dir.file(QStringLiteral("config.ini")),
                  "[MGM]\r\nUsuario=u\r\n" + utf8Key + "=" + numeric("uno") + "\r\nUsuario1=v\r\n" + utf8Key +
                      "1=" + numeric("cifrada") + "\r\n[Proxy]\r\nHost=p\r\nPort=1\r\n" + utf8Key + "=" +
                      numeric("px") + "\r\n[Encriptado]\r\nVersion=2\r\n");
        Rig r;
        r.start(dir);
        QCOMPARE(r.engine.accounts().password(row("MGM"), 1), QByteArray("uno"));
        QCOMPARE(r.engine.accounts().password(row("MGM"), 2), QByteArray("cifrada"));
        QCOMPARE(r.engine.options().ProxyPass, QByteArray("px"));
        QVERIFY(r.save(dir));
        const IniFile saved = r.saved(dir);
        QCOMPARE(saved.readString("MGM", kPass + "1"), numeric("cifrada"));
        QCOMPARE(saved.readString("Proxy", kPass), numeric("px"));
        QVERIFY(!saved.hasKey("MGM", utf8Key + "1"));
    }

    void server_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("service");
        QTest::addColumn<QByteArray>("checked");
        QTest::newRow("menuservidor11") << QByteArray("menuservidor11") << QByteArray("Marbella")
                                        << QByteArray("MenuServidor11");
        QTest::newRow("hidden MenuServidor9")
            << QByteArray("MenuServidor9") << QByteArray("Noxtrum") << QByteArray("MenuServidor7");
        QTest::newRow("absent") << QByteArray() << QByteArray("Noxtrum") << QByteArray("MenuServidor7");
        QTest::newRow("unknown") << QByteArray("Otro") << QByteArray("Noxtrum") << QByteArray("MenuServidor7");
        QTest::newRow("MGM") << QByteArray("MenuServidor4") << QByteArray("MGM") << QByteArray("MenuServidor4");
        QTest::newRow("option entry") << QByteArray("MenuProgramarSamsung") << QByteArray("Noxtrum")
                                      << QByteArray("MenuServidor7");
    }

    void server() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, service);
        QFETCH(QByteArray, checked);
        TempDataDir dir;
        writeFile(dir.file(QStringLiteral("config.ini")),
                  value.isNull() ? QByteArray() : "[Usuario]\r\nServer=" + value + "\r\n");
        Rig r;
        r.start(dir);
        QCOMPARE(r.engine.view().panServer, service);
        QVERIFY(r.save(dir));
        QCOMPARE(r.saved(dir).readString("Usuario", "Server"), checked);
    }

    void historyStopsAtFirstGap() {
        TempDataDir dir;
        QVERIFY(writeFile(dir.file(QStringLiteral("config.ini")),
                          "[telefH]\r\n0=600111222\r\n1=600333444\r\n3=600555666\r\n"));
        Rig r;
        r.start(dir);
        QCOMPARE(r.engine.profile().recipientHistory, (QList<QByteArray>{"600111222", "600333444"}));

        QVERIFY(r.save(dir));
        const IniFile ini = r.saved(dir);
        QCOMPARE(ini.keys("telefH"), (QList<QByteArray>{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
        QCOMPARE(ini.readString("telefH", "1"), QByteArray("600333444"));
        QCOMPARE(ini.readString("telefH", "3"), QByteArray());
    }

    void counters_data() {
        QTest::addColumn<QByteArray>("value"); // null = key absent
        QTest::addColumn<int>("count");
        QTest::newRow("caption form") << QByteArray(" 5") << 5;
        QTest::newRow("blanks") << QByteArray("  12  ") << 12;
        QTest::newRow("not a number") << QByteArray("muchos") << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
        QTest::newRow("absent") << QByteArray() << 0;
    }

    void counters() {
        QFETCH(QByteArray, value);
        QFETCH(int, count);
        TempDataDir dir;
        writeFile(dir.file(QStringLiteral("config.ini")),
                  value.isNull() ? QByteArray("[Estadisticas]\r\n")
                                 : "[Estadisticas]\r\nEnviados=" + value + "\r\nNoEnviados=" + value + "\r\n");
        Rig r;
        r.start(dir);
        QCOMPARE(r.engine.view().sent, count);
        QCOMPARE(r.engine.view().notSent, count);
        QVERIFY(r.save(dir));
        const QByteArray written = readFile(r.config(dir));
        QVERIFY(written.contains("\r\nEnviados= " + QByteArray::number(count) + "\r\n"));
        QVERIFY(written.contains("\r\nNoEnviados= " + QByteArray::number(count) + "\r\n"));
    }

    void cuenta_data() {
        QTest::addColumn<QByteArray>("value"); // null = key absent
        QTest::addColumn<QByteArray>("number");
        QTest::newRow("3") << QByteArray("3") << QByteArray("3");
        QTest::newRow("10") << QByteArray("10") << QByteArray("10");
        QTest::newRow("0") << QByteArray("0") << QByteArray("1");
        QTest::newRow("11") << QByteArray("11") << QByteArray("1");
        QTest::newRow("text") << QByteArray("dos") << QByteArray("1");
        QTest::newRow("absent") << QByteArray() << QByteArray("1");
    }

    void cuenta() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, number);
        TempDataDir dir;
        writeFile(dir.file(QStringLiteral("config.ini")),
                  "[Danet]\r\n" + (value.isNull() ? QByteArray() : "Cuenta=" + value + "\r\n"));
        Rig r;
        r.start(dir);
        QCOMPARE(r.engine.accounts().user(row("Danet"), 0), number);
        QCOMPARE(r.engine.accounts().password(row("Danet"), 0), number);
        QVERIFY(r.save(dir));
        QCOMPARE(r.saved(dir).readString("Danet", "Cuenta"), number);
    }

    void accountKeys() {
        TempDataDir dir;
        writeFile(dir.file(QStringLiteral("config.ini")), "[smsya]\r\nusuario=uno\r\n" + kPass +
                                                              "=c1\r\nUsuario9=diez\r\n" + kPass +
                                                              "9=c10\r\nUsuario10=x\r\n");
        Rig r;
        r.start(dir);
        const Accounts& a = r.engine.accounts();
        QCOMPARE(a.user(row("SMSya"), 1), QByteArray("uno"));
        QCOMPARE(a.password(row("SMSya"), 1), QByteArray("c1")); // no "Version": nothing is deciphered
        QCOMPARE(a.user(row("SMSya"), 10), QByteArray("diez"));
        QCOMPARE(a.password(row("SMSya"), 10), QByteArray("c10"));
        for (int c = 2; c < 10; ++c)
            QVERIFY(a.user(row("SMSya"), c).isEmpty());
    }

    void emptyPhraseAndPasswordlessAccountDropped() {
        TempDataDir dir;
        writeFile(dir.file(QStringLiteral("config.ini")),
                  "[Frases]\r\n1=hola\r\n2=adios\r\n[MGM]\r\nCuenta=1\r\nUsuario=u\r\n" + kPass + "=" + numeric("k") +
                      "\r\n[Encriptado]\r\nVersion=2\r\n");
        Rig r;
        r.start(dir);
        QCOMPARE(r.engine.options().Frases[0], QByteArray("hola"));
        QCOMPARE(r.engine.accounts().password(row("MGM"), 1), QByteArray("k"));
        r.engine.options().Frases[1].clear();
        r.engine.accounts().password(row("MGM"), 1).clear();
        r.engine.accounts().user(row("Danet"), 2) = "solo usuario";
        QVERIFY(r.save(dir));
        const IniFile ini = r.saved(dir);
        QCOMPARE(ini.keys("Frases"), QList<QByteArray>{"1"});
        QCOMPARE(ini.keys("MGM"), QList<QByteArray>{"Cuenta"});
        QCOMPARE(ini.keys("Danet"), QList<QByteArray>{"Cuenta"});
    }

    void backupHoldsPreviousFile() {
        TempDataDir dir;
        const QByteArray previous("; hand-written\n[Usuario]\nTray = false\nDesconocida=1\n[Otra]\nx=y\n");
        QVERIFY(writeFile(dir.file(QStringLiteral("config.ini")), previous));
        QVERIFY(writeFile(dir.file(QStringLiteral("ConfigBackup.ini")), "older backup"));
        Rig r;
        r.start(dir);
        QVERIFY(r.save(dir));
        QCOMPARE(readFile(dir.file(QStringLiteral("ConfigBackup.ini"))), previous);
        const IniFile ini = r.saved(dir);
        QCOMPARE(ini.readString("Usuario", "Tray"), QByteArray("false"));
        QVERIFY(!ini.hasKey("Usuario", "Desconocida"));
        QVERIFY(!ini.sections().contains("Otra"));

        // The next exit backs up what this one wrote.
        const QByteArray written = readFile(r.config(dir));
        QVERIFY(r.save(dir));
        QCOMPARE(readFile(dir.file(QStringLiteral("ConfigBackup.ini"))), written);
    }

    void writeOrder() {
        Rig r;
        fillState(r.engine);
        QByteArray expected = W(R"([Usuario]
CaseSensitive=false
BringToFront=true
Skin=piel.skn
Tray=true
Abreviar=false
Proxy=true
Autocompletar=true
Autoactualizar=false
SiempreVisible=true
UsarProxy=true
Left=40
Top=30
Log=true
ColorFondo=65280
ColorLetra=255
TiempoEspera=45
Server=MenuServidor4
TiempoEsperaCorreo=30
PausaEnvios=3

[Log]
Height=300
Width=500
Top=10
Left=20

[Frases]
2=hola
9=adios

[Sonidos]
Ruta1=a.wav
Ruta2=
Sonido1=true
Sonido2=false

[Proxy]
Host=proxy.example
Port=8080
Usuario=pepe
Contraseña=@pc@

[MGM]
Cuenta=1
Usuario=u1
Contraseña=@k1@

[Samsung]
Cuenta=2
Usuario1=s2
Contraseña1=@k2@
Remitente=true
Remite=Pepe
Programar=false

[Marbella]
Cuenta=1

[Noxtrum]
Cuenta=1

[Danet]
Cuenta=1

[SMS.ac]
Cuenta=1

[SMSya]
Cuenta=1

[DanUP]
Cuenta=1

[Quefuede]
Cuenta=1

[Universia]
Cuenta=1

[WOWLG]
Cuenta=1

[Encriptado]
Version=2
Validacion=@V@
Verificador=@VF@
Cripted=true

[Estadisticas]
Enviados= 5
NoEnviados= 0

[telefH]
0=600111222
1=600333444
2=
3=
4=
5=
6=
7=
8=
)");
        expected.replace("@pc@", numeric("pc"))
            .replace("@k1@", numeric("k1"))
            .replace("@k2@", numeric("k2"))
            .replace("@V@", DefaultValidacion())
            .replace("@VF@", MakeVerifier(NoPasswordKey()));
        expected = crlf(expected);
        r.engine.collectProfile();
        QCOMPARE(BuildSettingsFile(r.engine.profile(), r.p, SettingsReadResult()), expected);

        TempDataDir dir;
        QVERIFY(r.save(dir));
        QCOMPARE(readFile(r.config(dir)), expected);
    }

    void noServerCheckedWritesNoServer() {
        Rig r; // nothing selected yet
        IniFile ini;
        r.engine.collectProfile();
        WriteMainWindowKeys(ini, r.engine.profile(), r.p);
        QVERIFY(!ini.hasKey("Usuario", "Server"));
    }

    void validacion_data() {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("validacion");
        QTest::newRow("no password") << NoPasswordKey() << DefaultValidacion();
        QTest::newRow("password") << QByteArray("secreto") << numeric(PasswordValidationText(), "secreto");
        QTest::newRow("empty keeps the value read") << QByteArray("") << QByteArray("|1|2|");
    }
    // "Verificador" goes wherever "Validacion" goes: the verifier of the password, or the value read.

    void validacion() {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, validacion);
        Rig r;
        r.p.ProgramPassword = password;
        r.p.ValidacionRead = "|1|2|";
        r.p.VerificadorRead = "el verificador leído";
        IniFile ini;
        r.engine.collectProfile();
        WriteMainWindowKeys(ini, r.engine.profile(), r.p);
        QCOMPARE(ini.readString("Encriptado", "Validacion"), validacion);
        QCOMPARE(ini.keys("Encriptado"), (QList<QByteArray>{"Version", "Validacion", "Verificador", "Cripted"}));
        const QByteArray verifier = ini.readString("Encriptado", "Verificador");
        if (password.isEmpty())
            QCOMPARE(verifier, QByteArray("el verificador leído"));
        else
            QCOMPARE(CheckVerifier(verifier, password), VerifierCheck::Match);
    }

    void roundTrip_data() {
        QTest::addColumn<QByteArray>("password"); // empty = none
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("no password") << QByteArray() << true;
        QTest::newRow("password") << QByteArray("secreto") << true;
        QTest::newRow("passwords in plain") << QByteArray("secreto") << false;
    }

    void roundTrip() {
        QFETCH(QByteArray, password);
        QFETCH(bool, encrypted);
        TempDataDir dir;
        Rig a;
        fillState(a.engine, 7);
        a.engine.selectServiceAtStart("MenuServidor11");
        for (int row = 0; row < AccountRows(); ++row) {
            a.engine.accounts().setSelected(row, row % 10 + 1);
            for (int c = 1; c < Accounts::kColumns; ++c) {
                if ((row + c) % 3 != 0)
                    continue;
                a.engine.accounts().user(row, c) = "u" + QByteArray::number(row) + "_" + QByteArray::number(c);
                a.engine.accounts().password(row, c) = W("contraseña ") + QByteArray::number(row * 100 + c);
            }
        }
        a.engine.accounts().user(row("Samsung"), 3).clear(); // fillState's user without password
        a.engine.options().ProxyPass = W("proxy ñ");
        a.engine.options().Frases[0] = W("¿Qué tal?");
        a.engine.options().SonidoRuta2 = "/tmp/b.wav";
        a.engine.options().Sonido2 = true;
        a.engine.setServiceOption("MenuProgramarSamsung", true);
        if (!password.isEmpty())
            a.p.ProgramPassword = password;
        a.p.PasswordsEncrypted = encrypted;
        QVERIFY(a.save(dir));

        const QByteArray file = readFile(a.config(dir));
        QCOMPARE(file.contains(W("contraseña 3")), !encrypted);
        QCOMPARE(file.contains(W("proxy ñ")), !encrypted);

        Rig b;
        b.start(dir, password);
        QCOMPARE(b.prompted, !password.isEmpty());
        QVERIFY(b.p.AccessGranted);
        QCOMPARE(b.p.ProgramPassword, password.isEmpty() ? NoPasswordKey() : password);
        QCOMPARE(b.p.PasswordsEncrypted, encrypted);

        for (int row = 0; row < AccountRows(); ++row) {
            for (int c = 0; c < Accounts::kColumns; ++c) {
                QCOMPARE(b.engine.accounts().user(row, c), a.engine.accounts().user(row, c));
                QCOMPARE(b.engine.accounts().password(row, c), a.engine.accounts().password(row, c));
            }
        }
        const Options& x = a.engine.options();
        const Options& y = b.engine.options();
        QCOMPARE(y.Tray, x.Tray);
        QCOMPARE(y.SiempreVisible, x.SiempreVisible);
        QCOMPARE(y.Abreviar, x.Abreviar);
        QCOMPARE(y.Autoactualizar, x.Autoactualizar);
        QCOMPARE(y.UsarProxy, x.UsarProxy);
        QCOMPARE(y.SaveLog, x.SaveLog);
        QCOMPARE(y.Autocompletar, x.Autocompletar);
        QCOMPARE(y.Top, x.Top);
        QCOMPARE(y.Left, x.Left);
        QCOMPARE(y.ColorFondo, x.ColorFondo);
        QCOMPARE(y.ColorLetra, x.ColorLetra);
        QCOMPARE(y.CaseSensitive, x.CaseSensitive);
        QCOMPARE(y.BringToFront, x.BringToFront);
        QCOMPARE(y.Frases, x.Frases);
        QCOMPARE(y.ProxyHost, x.ProxyHost);
        QCOMPARE(y.ProxyPort, x.ProxyPort);
        QCOMPARE(y.ProxyUser, x.ProxyUser);
        QCOMPARE(y.ProxyPass, x.ProxyPass);
        QCOMPARE(y.SonidoRuta1, x.SonidoRuta1);
        QCOMPARE(y.SonidoRuta2, x.SonidoRuta2);
        QCOMPARE(y.Sonido1, x.Sonido1);
        QCOMPARE(y.Sonido2, x.Sonido2);
        QCOMPARE(b.engine.serviceOption("MenuConfigurarRemitenteSamsung"),
                 a.engine.serviceOption("MenuConfigurarRemitenteSamsung"));
        QCOMPARE(b.engine.serviceOption("MenuProgramarSamsung"), a.engine.serviceOption("MenuProgramarSamsung"));
        QCOMPARE(y.LogTop, x.LogTop);
        QCOMPARE(y.LogLeft, x.LogLeft);
        QCOMPARE(y.LogHeight, x.LogHeight);
        QCOMPARE(y.LogWidth, x.LogWidth);
        QCOMPARE(b.engine.profile().serviceSettings.text("Samsung", "Remite"), QByteArray("Pepe"));
        QCOMPARE(b.engine.view().sent, 5);
        QCOMPARE(b.engine.view().notSent, 7);
        QCOMPARE(b.engine.profile().recipientHistory, a.engine.profile().recipientHistory);
        QCOMPARE(b.engine.view().panServer, QByteArray("Marbella"));

        // The account editor shows the selected account of the service in use, deciphered.
        const AccountEditor& ed = b.engine.accountEditor();
        QCOMPARE(ed.comboServer.at(ed.serverPos), QStringLiteral("Marbella"));
        QCOMPARE(ed.cuentaPos, row("Marbella")); // selected account row % 10 + 1
        QCOMPARE(ed.popupChecked, ed.cuentaPos);
        QCOMPARE(ed.contrasena, a.engine.accounts().password(row("Marbella"), ed.cuentaPos + 1));

        // Nothing changed: the next exit writes the same file.
        QCOMPARE(b.read.baseline, file);
        QVERIFY(b.save(dir));
        QCOMPARE(readFile(b.config(dir)), file);
    }

    // A file without "Version" holds nothing enciphered: passwords are not deciphered, and one in numeric form
    // goes back to the file as it stands, so the next start (with "Version" 2) deciphers it once.
    void versionZeroKeepsNumericPasswords() {
        TempDataDir dir;
        const QByteArray mgm = numeric("clave");
        const QByteArray proxy = numeric("proxy");
        const QByteArray danet = numeric("vieja");
        writeFile(dir.file(QStringLiteral("config.ini")), "[MGM]\r\nUsuario=u\r\n" + kPass + "=" + mgm +
                                                              "\r\n[Samsung]\r\nUsuario=s\r\n" + kPass +
                                                              "=plana\r\n[Danet]\r\nUsuario=d\r\n" + kPass + "=" +
                                                              danet + "\r\n[Proxy]\r\n" + kPass + "=" + proxy + "\r\n");
        Rig r;
        r.start(dir);
        QCOMPARE(r.engine.accounts().password(row("MGM"), 1), mgm);
        QCOMPARE(r.engine.accounts().password(row("Samsung"), 1), QByteArray("plana"));
        QCOMPARE(r.engine.options().ProxyPass, proxy);
        r.engine.accounts().password(row("Danet"), 1) = "|1|2|"; // typed in this run: enciphered like any other
        QVERIFY(r.save(dir));
        const IniFile ini = r.saved(dir);
        QCOMPARE(ini.readString("MGM", kPass), mgm);
        QCOMPARE(ini.readString("Proxy", kPass), proxy);
        QCOMPARE(ini.readString("Samsung", kPass), numeric("plana"));
        QCOMPARE(ini.readString("Danet", kPass), numeric("|1|2|"));
        QCOMPARE(ini.readString("Encriptado", "Version"), QByteArray("2"));

        Rig next;
        next.start(dir);
        QCOMPARE(next.engine.accounts().password(row("MGM"), 1), QByteArray("clave"));
        QCOMPARE(next.engine.accounts().password(row("Samsung"), 1), QByteArray("plana"));
        QCOMPARE(next.engine.accounts().password(row("Danet"), 1), QByteArray("|1|2|"));
        QCOMPARE(next.engine.options().ProxyPass, QByteArray("proxy"));
    }

    void versionOneUpgradedToNumericForm() {
        TempDataDir dir;
        const QByteArray validacion = encryptOlder(PasswordValidationText(), NoPasswordKey());
        const QByteArray mgm = encryptOlder("clave", NoPasswordKey());
        QVERIFY(survivesIni(validacion));
        QVERIFY(survivesIni(mgm));
        writeFile(dir.file(QStringLiteral("config.ini")),
                  "[Encriptado]\r\nVersion=1\r\nCripted=false\r\nValidacion=" + validacion +
                      "\r\n[MGM]\r\nUsuario=u\r\n" + kPass + "=" + mgm + "\r\n[Proxy]\r\n" + kPass + "=proxyplana\r\n");
        Rig r;
        r.start(dir);
        QVERIFY(!r.prompted);
        QVERIFY(r.p.PasswordsEncrypted);
        QCOMPARE(r.p.CipherVersion, 1);
        QCOMPARE(r.engine.accounts().password(row("MGM"), 1), QByteArray("clave"));
        QCOMPARE(r.engine.options().ProxyPass, QByteArray("proxyplana"));
        QVERIFY(r.save(dir));
        const IniFile ini = r.saved(dir);
        QCOMPARE(ini.readString("Encriptado", "Version"), QByteArray("2"));
        QCOMPARE(ini.readString("Encriptado", "Validacion"), DefaultValidacion());
        QCOMPARE(ini.readString("Encriptado", "Cripted"), QByteArray("true"));
        QCOMPARE(ini.readString("MGM", kPass), numeric("clave"));
        QCOMPARE(ini.readString("Proxy", kPass), numeric("proxyplana"));

        Rig next;
        next.start(dir);
        QCOMPARE(next.engine.accounts().password(row("MGM"), 1), QByteArray("clave"));
    }

    void damagedFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<int>("phraseLength");
        QRandomGenerator rng(20070114);
        QByteArray junk(256 * 1024, Qt::Uninitialized);
        for (char& c : junk)
            c = char(rng.bounded(256));
        QTest::newRow("binary junk") << junk << true << -1;
        QTest::newRow("missing ]") << QByteArray("[Usuario\r\nTray=false\r\nColorFondo=5\r\n") << true << 0;
        QTest::newRow("keys before any section") << QByteArray("Tray=false\r\n[Frases]\r\n") << true << 0;
        QTest::newRow("huge line") << "[Frases]\r\n1=" + QByteArray(2 * 1024 * 1024, 'x') +
                                          "\r\n[Usuario]\r\nTray=false\r\n"
                                   << false << 2047;
        QTest::newRow("huge key") << "[Usuario]\r\n" + QByteArray(1024 * 1024, 'k') + "=1\r\nTray=false\r\n"
                                  << false << 0;
        QTest::newRow("NUL bytes") << QByteArray("[Usuario]\r\nTr\0ay=false\r\n", 24) << true << 0;
    }

    void damagedFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, tray);
        QFETCH(int, phraseLength);
        TempDataDir dir;
        QVERIFY(writeFile(dir.file(QStringLiteral("config.ini")), bytes));
        Rig r;
        r.start(dir);
        QVERIFY(!r.read.fileUnreadable);
        QCOMPARE(r.engine.options().Tray, tray);
        if (phraseLength >= 0)
            QCOMPARE(r.engine.options().Frases[0].size(), phraseLength);
        QCOMPARE(r.engine.options().ColorFondo, 0u);
        QCOMPARE(r.engine.view().panServer, QByteArray("Noxtrum"));
        QVERIFY(r.save(dir));
        QCOMPARE(readFile(dir.file(QStringLiteral("ConfigBackup.ini"))), bytes);

        Rig next;
        next.start(dir);
        QCOMPARE(next.engine.options().Tray, tray);
    }

    // A folder in the file's place cannot be read whoever runs the test.
    void unreadableFileNotOverwritten() {
        TempDataDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("config.ini")));
        Rig r;
        r.start(dir);
        QVERIFY(r.read.fileUnreadable);
        QVERIFY(r.engine.options().Tray);
        QVERIFY(r.save(dir));
        QVERIFY(QFileInfo(r.config(dir)).isDir());
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("ConfigBackup.ini"))));

        // Changed settings are written, which a folder does not allow.
        setCounters(r.engine, 1, 0);
        QVERIFY(!r.save(dir));
        QVERIFY(QFileInfo(r.config(dir)).isDir());
    }

    // Write-only: the writer could replace it, so only the unchanged-defaults rule keeps it. Root reads anything,
    // so as root this runs as an ordinary user.
    void unreadableFileByPermissions() {
        if (RanAsOrdinaryUser())
            return;
        TempDataDir dir;
        const QByteArray content("[Usuario]\r\nTray=false\r\n");
        const QString path = dir.file(QStringLiteral("config.ini"));
        QVERIFY(writeFile(path, content));
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        QVERIFY(!QFile(path).open(QIODevice::ReadOnly));
        Rig r;
        r.start(dir);
        QVERIFY(r.read.fileUnreadable);
        QVERIFY(r.engine.options().Tray);
        QVERIFY(r.save(dir));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(readFile(path), content);

        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        setCounters(r.engine, 2, 0);
        QVERIFY(r.save(dir));
        QVERIFY(readFile(path).contains("Enviados= 2"));
    }

    void nothingSavedWithoutAccess() {
        TempDataDir dir;
        const QByteArray content =
            "[Encriptado]\r\nVersion=2\r\nValidacion=" + numeric(PasswordValidationText(), "secreto") + "\r\n";
        QVERIFY(writeFile(dir.file(QStringLiteral("config.ini")), content));
        IniFile ini;
        QVERIFY(ini.load(dir.file(QStringLiteral("config.ini"))));
        Rig r;
        QVERIFY(StartupCheck(ReadStoredKeys(ini), r.p));
        QVERIFY(!r.save(dir));
        QCOMPARE(readFile(dir.file(QStringLiteral("config.ini"))), content);
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("ConfigBackup.ini"))));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
