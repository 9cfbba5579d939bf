#include "legacycipher.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"
#include "protection/passwordcheck.h"
#include "settings/inifile.h"
#include "settings/settingsfile.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// An "Encriptado" section; a null value leaves the key out.
IniFile encriptado(const QByteArray& version, const QByteArray& validacion, const QByteArray& cripted = {}) {
    IniFile ini;
    ini.writeString("Usuario", "Tray", "true");
    if (!version.isNull())
        ini.writeString("Encriptado", "Version", version);
    if (!validacion.isNull())
        ini.writeString("Encriptado", "Validacion", validacion);
    if (!cripted.isNull())
        ini.writeString("Encriptado", "Cripted", cripted);
    return ini;
}

QByteArray underPassword(const QByteArray& password) {
    return Criptografia::EncryptNumeric(PasswordValidationText(), true, password);
}

} // namespace

class TestPasswordCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultValidacionIsSevenFourDigitNumbers() {
        const QByteArray v = DefaultValidacion();
        QVERIFY2(QRegularExpression(QStringLiteral("^(\\|[0-9]{4}){7}\\|$")).match(QString::fromLatin1(v)).hasMatch(),
                 v.constData());
        QCOMPARE(Criptografia::DecryptNumeric(v, true, NoPasswordKey()), PasswordValidationText());
        QCOMPARE(NoPasswordKey().size(), 7);
        QCOMPARE(PasswordValidationText().size(), 7);
        QCOMPARE(AddressBookValidationText().size(), 22);
        QCOMPARE(LegacyMarker().size(), 9);
        QCOMPARE(LegacyCheckWord().size(), 10);
    }

    void noPrompt_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("validacion");
        QTest::addColumn<int>("cipherVersion");
        const QByteArray none;
        const QByteArray foreign = underPassword("secreto");
        QTest::newRow("empty file") << none << none << 2;
        QTest::newRow("no Version, password value") << none << foreign << 2;
        QTest::newRow("no Version, junk") << none << QByteArray("junk") << 2;
        QTest::newRow("Version 0, password value") << QByteArray("0") << foreign << 2;
        QTest::newRow("Version not a number") << QByteArray("dos") << foreign << 2;
        QTest::newRow("Version 2, no Validacion") << QByteArray("2") << none << 2;
        QTest::newRow("Version 2, default Validacion") << QByteArray("2") << DefaultValidacion() << 2;
        QTest::newRow("Version 1, older no-password value")
            << QByteArray("1") << encryptOlder(PasswordValidationText(), NoPasswordKey()) << 1;
        QTest::newRow("Version $2 (hexadecimal)") << QByteArray("$2") << DefaultValidacion() << 2;
    }

    void noPrompt() {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, validacion);
        QFETCH(int, cipherVersion);
        Protection p;
        QVERIFY(!StartupCheck(ReadStoredKeys(encriptado(version, validacion)), p));
        QVERIFY(p.AccessGranted);
        QCOMPARE(p.CipherVersion, cipherVersion);
        QCOMPARE(p.ProgramPassword, NoPasswordKey());
        QCOMPARE(p.ValidacionRead, validacion.isNull() ? DefaultValidacion() : validacion);
    }

    void passwordSetNeedsPrompt_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("validacion");
        QTest::newRow("numeric form") << QByteArray("2") << underPassword("secreto");
        QTest::newRow("older form") << QByteArray("1") << encryptOlder(PasswordValidationText(), "secreto");
        QTest::newRow("empty Validacion") << QByteArray("2") << QByteArray("");
    }

    void passwordSetNeedsPrompt() {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, validacion);
        const IniFile ini = encriptado(version, validacion);
        Protection p;
        QVERIFY(StartupCheck(ReadStoredKeys(ini), p));
        QVERIFY(!p.AccessGranted);

        QVERIFY(!TryPassword(ReadValidacion(ini), "Secreto", p));
        QVERIFY(!p.AccessGranted);
        QCOMPARE(p.ProgramPassword, NoPasswordKey());
        QVERIFY(!TryPassword(ReadValidacion(ini), NoPasswordKey(), p));

        if (validacion.isEmpty())
            return; // nothing deciphers to the validation text
        QVERIFY(TryPassword(ReadValidacion(ini), "secreto", p));
        QVERIFY(p.AccessGranted);
        QCOMPARE(p.ProgramPassword, QByteArray("secreto"));
    }

    // The prompt reads the file as it is when "Aceptar" is pressed, with no built-in default.
    void promptReadsCurrentFile() {
        Protection p;
        QVERIFY(StartupCheck(ReadStoredKeys(encriptado("2", underPassword("secreto"))), p));
        QVERIFY(TryPassword(ReadValidacion(encriptado("2", underPassword("otraclave"))), "otraclave", p));
        QCOMPARE(p.ProgramPassword, QByteArray("otraclave"));

        Protection q;
        QVERIFY(StartupCheck(ReadStoredKeys(encriptado("2", underPassword("secreto"))), q));
        QVERIFY(!TryPassword(ReadValidacion(encriptado("2", QByteArray())), NoPasswordKey(), q));
        QVERIFY(!q.AccessGranted);
    }

    void cripted_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("cripted");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("missing") << QByteArray("2") << QByteArray() << true;
        QTest::newRow("false") << QByteArray("2") << QByteArray("false") << false;
        QTest::newRow("TRUE") << QByteArray("2") << QByteArray("TRUE") << true;
        QTest::newRow("1 reads false") << QByteArray("2") << QByteArray("1") << false;
        QTest::newRow("no Version, false") << QByteArray() << QByteArray("false") << false;
        QTest::newRow("Version 1 forces it") << QByteArray("1") << QByteArray("false") << true;
        QTest::newRow("Version 3 does not") << QByteArray("3") << QByteArray("false") << false;
    }

    void cripted() {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, cripted);
        QFETCH(bool, encrypted);
        const QByteArray validacion =
            version == "1" ? encryptOlder(PasswordValidationText(), NoPasswordKey()) : DefaultValidacion();
        Protection p;
        StartupCheck(ReadStoredKeys(encriptado(version, validacion, cripted)), p);
        QCOMPARE(p.PasswordsEncrypted, encrypted);
        QCOMPARE(p.VersionRead, version.isNull() ? 0 : version.toInt());
    }

    // Reading a serialized file: the check works on what the file holds after the INI reading rules.
    void checkThroughFile() {
        IniFile written;
        written.writeString("Encriptado", "Version", "2");
        written.writeString("Encriptado", "Validacion", underPassword("clave1234"));
        IniFile ini;
        ini.parse(written.serialize());
        Protection p;
        QVERIFY(StartupCheck(ReadStoredKeys(ini), p));
        QVERIFY(TryPassword(ReadValidacion(ini), "clave1234", p));
    }
};

QTEST_GUILESS_MAIN(TestPasswordCheck)
#include "tst_passwordcheck.moc"
