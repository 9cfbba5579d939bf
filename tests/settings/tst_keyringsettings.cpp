// How config.ini says which passwords live in the desktop keyring: nothing at all while the option is off, an
// account row with its password empty and the folder's id while it is on.
#include "gatewayrig.h"
#include "gateways/allgateways.h"
#include "protection/criptografia.h"
#include "protection/passwordcheck.h"
#include "settings/inifile.h"
#include "settings/profile.h"
#include "settings/settingsfile.h"
#include "tempdatadir.h"
#include "testfiles.h"

#include <QTest>

namespace {

const QByteArray kPass = QByteArray("Contrase\xF1") + "a";
const QByteArray kId = "0f6e4a52-8c3e-4f0b-9d1c-2b7a5e9c1d23";

int row(const char* service) {
    return AccountRowOf(QString::fromLatin1(service));
}

Profile newProfile() {
    return Profile(AllGateways().accountServices());
}

// The file a save writes, read back into a fresh profile.
struct RoundTrip {
    TempDataDir dir;
    Protection p;
    QByteArray bytes;
    IniFile ini;
    Profile back = newProfile();

    explicit RoundTrip(const Profile& profile) {
        bytes = BuildSettingsFile(profile, p, SettingsReadResult());
        writeFile(dir.file(QStringLiteral("config.ini")), bytes);
        ini.parse(bytes);
        ReadSettings(dir.path(), back, p, QSize(1024, 768), QSize(400, 300));
    }
};

// Two accounts and a proxy with their passwords, as a user who never ticked the option has them.
Profile filled() {
    Profile profile = newProfile();
    profile.accounts.user(row("MGM"), 1) = "demo@tarvelo.sim";
    profile.accounts.password(row("MGM"), 1) = "demo";
    profile.accounts.user(row("Samsung"), 3) = "tercero";
    profile.accounts.password(row("Samsung"), 3) = "clave3";
    profile.options.ProxyUser = "pepe";
    profile.options.ProxyPass = "proxyclave";
    profile.options.Top = 10; // placed, so that reading keeps the position
    profile.options.Left = 20;
    return profile;
}

} // namespace

class TestKeyringSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without the option the file is what it always was: no new key, and every password in it.
    void optionOffChangesNothing() {
        Profile profile = filled();
        const RoundTrip plain(profile);
        // Held flags mean nothing while the option is off.
        profile.keyring.setHeld(row("MGM"), 1, true);
        profile.keyring.proxyHeld = true;
        const RoundTrip flagged(profile);
        QCOMPARE(flagged.bytes, plain.bytes);
        QVERIFY(!plain.bytes.contains("Llavero"));
        QCOMPARE(plain.back.accounts.password(row("MGM"), 1), QByteArray("demo"));
        QCOMPARE(plain.back.options.ProxyPass, QByteArray("proxyclave"));
        QVERIFY(!plain.back.keyring.on());
    }

    // Held passwords leave their rows (user name, empty password) and the folder's id; reading gives the same.
    void heldRowsRoundTrip() {
        Profile profile = filled();
        profile.keyring.folderId = kId;
        profile.keyring.setHeld(row("MGM"), 1, true);
        profile.keyring.setHeld(row("Samsung"), 3, true);
        profile.keyring.setHeld(row("Danet"), 10, true); // a held account whose password is not in memory now
        profile.accounts.user(row("Danet"), 10) = "decimo";
        profile.keyring.proxyHeld = true;
        const RoundTrip t(profile);

        QCOMPARE(t.ini.readString("Encriptado", "Llavero"), kId);
        QCOMPARE(t.ini.readString("MGM", "Usuario"), QByteArray("demo@tarvelo.sim"));
        QVERIFY(t.ini.hasKey("MGM", kPass));
        QCOMPARE(t.ini.readString("MGM", kPass), QByteArray());
        QVERIFY(t.ini.hasKey("Samsung", kPass + "2"));
        QCOMPARE(t.ini.readString("Samsung", kPass + "2"), QByteArray());
        QCOMPARE(t.ini.readString("Danet", "Usuario9"), QByteArray("decimo"));
        QVERIFY(t.ini.hasKey("Danet", kPass + "9"));
        QCOMPARE(t.ini.readString("Proxy", kPass), QByteArray());
        QCOMPARE(t.ini.readString("Proxy", "Llavero"), QByteArray("true"));
        for (const QByteArray& secret : {QByteArray("demo\r"), QByteArray("clave3"), QByteArray("proxyclave")})
            QVERIFY2(!t.bytes.contains(secret), secret.constData());
        for (const QByteArray& secret : {QByteArray("demo"), QByteArray("clave3"), QByteArray("proxyclave")})
            QVERIFY(!t.bytes.contains(Criptografia::EncryptNumeric(secret, true, NoPasswordKey())));

        QCOMPARE(t.back.keyring.folderId, kId);
        QVERIFY(t.back.keyring.held(row("MGM"), 1));
        QVERIFY(t.back.keyring.held(row("Samsung"), 3));
        QVERIFY(t.back.keyring.held(row("Danet"), 10));
        QVERIFY(!t.back.keyring.held(row("MGM"), 2));
        QVERIFY(t.back.keyring.proxyHeld);
        QCOMPARE(t.back.accounts.user(row("Samsung"), 3), QByteArray("tercero"));
        QCOMPARE(t.back.accounts.password(row("Samsung"), 3), QByteArray());
        QCOMPARE(t.back.options.ProxyUser, QByteArray("pepe"));
        // And the next save writes the same file again.
        QCOMPARE(RoundTrip(t.back).bytes, t.bytes);
    }

    // With the option on, a password the keyring did not take stays in the file, enciphered as always.
    void passwordsOutsideTheKeyringStayInTheFile() {
        Profile profile = filled();
        profile.keyring.folderId = kId;
        profile.keyring.setHeld(row("MGM"), 1, true);
        const RoundTrip t(profile);
        QCOMPARE(t.ini.readString("Samsung", kPass + "2"),
                 Criptografia::EncryptNumeric("clave3", true, NoPasswordKey()));
        QVERIFY(!t.ini.hasKey("Proxy", "Llavero"));
        QVERIFY(!t.back.keyring.held(row("Samsung"), 3));
        QCOMPARE(t.back.accounts.password(row("Samsung"), 3), QByteArray("clave3"));
        QCOMPARE(t.back.options.ProxyPass, QByteArray("proxyclave"));
        QVERIFY(!t.back.keyring.proxyHeld);
    }

    // The id comes from a file anyone may edit: only a plain one turns the option on. Otherwise the file reads as
    // without the option, where an empty password is no password.
    void folderIdRead_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("uuid") << kId << true;
        QTest::newRow("short") << QByteArray("a") << true;
        QTest::newRow("64 characters") << QByteArray(64, 'x') << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("65 characters") << QByteArray(65, 'x') << false;
        QTest::newRow("slash") << QByteArray("ab/cd") << false;
        QTest::newRow("blank inside") << QByteArray("ab cd") << false;
        QTest::newRow("control character") << QByteArray("ab\x01") << false;
    }
    void folderIdRead() {
        QFETCH(QByteArray, value);
        QFETCH(bool, on);
        TempDataDir dir;
        writeFile(dir.file(QStringLiteral("config.ini")), "[Encriptado]\r\nVersion=2\r\nLlavero=" + value +
                                                              "\r\n[MGM]\r\nCuenta=1\r\nUsuario=demo\r\n" + kPass +
                                                              "=\r\n[Proxy]\r\nLlavero=true\r\n");
        Profile profile = newProfile();
        ReadSettings(dir.path(), profile, Protection(), QSize(), QSize());
        QCOMPARE(profile.keyring.on(), on);
        QCOMPARE(profile.keyring.held(row("MGM"), 1), on);
        QCOMPARE(profile.keyring.proxyHeld, on);
        // Saved again: the held row stays; without the option it goes, as any account without a password.
        const RoundTrip t(profile);
        QCOMPARE(t.ini.hasKey("MGM", "Usuario"), on);
    }

    // A UTF-8 editor's spelling of the key marks a held row too.
    void utf8KeySpelling() {
        TempDataDir dir;
        writeFile(dir.file(QStringLiteral("config.ini")), "[Encriptado]\r\nVersion=2\r\nLlavero=" + kId +
                                                              "\r\n[Samsung]\r\nUsuario1=dos\r\nContrase\xC3\xB1"
                                                              "a1=\r\n");
        Profile profile = newProfile();
        ReadSettings(dir.path(), profile, Protection(), QSize(), QSize());
        QVERIFY(profile.keyring.held(row("Samsung"), 2));
        QVERIFY(!profile.keyring.held(row("Samsung"), 1));
    }
};

QTEST_GUILESS_MAIN(TestKeyringSettings)
#include "tst_keyringsettings.moc"
