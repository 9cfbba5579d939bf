#include "legacycipher.h"
#include "protection/buildconstants.h"
#include "protection/criptografia.h"
#include "protection/passwordcheck.h"
#include "settings/inifile.h"
#include "settings/settingsfile.h"

#include "settings/profile.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <openssl/evp.h>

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

// A file protected by a password, with or without the verifier of newer files.
IniFile protectedFile(const QByteArray& password, bool verifier) {
    IniFile ini = encriptado("2", underPassword(password));
    if (verifier)
        ini.writeString("Encriptado", "Verificador", MakeVerifier(password));
    return ini;
}

// Every string of one to three lower-case letters (18,278 of them) that the design's check alone takes for key.
QList<QByteArray> shortKeysPassingTheDesignCheckFor(const QByteArray& key) {
    const QByteArray validacion = underPassword(key);
    QList<QByteArray> found;
    QByteArray s;
    const std::function<void(int)> walk = [&](int left) {
        if (!s.isEmpty() && Criptografia::DecryptNumeric(validacion, true, s) == PasswordValidationText())
            found << s;
        if (left == 0)
            return;
        for (char c = 'a'; c <= 'z'; ++c) {
            s.append(c);
            walk(left - 1);
            s.chop(1);
        }
    };
    walk(3);
    return found;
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

        QVERIFY(!TryPassword(ReadPromptKeys(ini), "Secreto", p));
        QVERIFY(!p.AccessGranted);
        QCOMPARE(p.ProgramPassword, NoPasswordKey());
        QVERIFY(!TryPassword(ReadPromptKeys(ini), NoPasswordKey(), p));

        if (validacion.isEmpty())
            return; // nothing deciphers to the validation text
        QVERIFY(TryPassword(ReadPromptKeys(ini), "secreto", p));
        QVERIFY(p.AccessGranted);
        QCOMPARE(p.ProgramPassword, QByteArray("secreto"));
    }

    // The prompt reads the file as it is when "Aceptar" is pressed, with no built-in default.
    void promptReadsCurrentFile() {
        Protection p;
        QVERIFY(StartupCheck(ReadStoredKeys(encriptado("2", underPassword("secreto"))), p));
        QVERIFY(TryPassword(ReadPromptKeys(encriptado("2", underPassword("otraclave"))), "otraclave", p));
        QCOMPARE(p.ProgramPassword, QByteArray("otraclave"));

        Protection q;
        QVERIFY(StartupCheck(ReadStoredKeys(encriptado("2", underPassword("secreto"))), q));
        QVERIFY(!TryPassword(ReadPromptKeys(encriptado("2", QByteArray())), NoPasswordKey(), q));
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

    // The reproducer: with the design's check alone, 216 of the 18,278 strings of one to three letters open a
    // profile protected with "secreto1", and they decipher its stored passwords too.
    void designCheckAloneLetsShortKeysIn() {
        const QList<QByteArray> keys = shortKeysPassingTheDesignCheckFor("secreto1");
        QCOMPARE(keys.size(), 216);
        const QByteArray stored = Criptografia::EncryptNumeric("cuenta1", true, "secreto1");
        QCOMPARE(Criptografia::DecryptNumeric(stored, true, keys.first()), QByteArray("cuenta1"));
    }

    void verifierRefusesTheCollisions() {
        const IniFile ini = protectedFile("secreto1", true);
        Protection p;
        QVERIFY(StartupCheck(ReadStoredKeys(ini), p));
        const QList<QByteArray> keys = shortKeysPassingTheDesignCheckFor("secreto1");
        // Each check costs a PBKDF2 on purpose: a spread of them, from the first to the last.
        for (int i = 0; i < keys.size(); i += 19) {
            QVERIFY2(!TryPassword(ReadPromptKeys(ini), keys.at(i), p), keys.at(i).constData());
            QVERIFY(!p.AccessGranted);
        }
        QVERIFY(!TryPassword(ReadPromptKeys(ini), keys.last(), p));
        QCOMPARE(p.ProgramPassword, NoPasswordKey());
        QVERIFY(TryPassword(ReadPromptKeys(ini), "secreto1", p));
        QVERIFY(p.AccessGranted);
        QCOMPARE(p.ProgramPassword, QByteArray("secreto1"));
    }

    // A password whose sum matches the no-password key's makes a protected file look unprotected to the design's
    // check; the verifier still asks for it.
    void passwordLookingLikeNoneStillPrompts_data() {
        QTest::addColumn<bool>("verifier");
        QTest::addColumn<bool>("prompted");
        QTest::newRow("with the verifier") << true << true;
        QTest::newRow("older file, as the design says") << false << false;
    }

    void passwordLookingLikeNoneStillPrompts() {
        QFETCH(bool, verifier);
        QFETCH(bool, prompted);
        const QByteArray key = shortKeysPassingTheDesignCheckFor(NoPasswordKey()).first();
        QVERIFY(key != NoPasswordKey());
        Protection p;
        QCOMPARE(StartupCheck(ReadStoredKeys(protectedFile(key, verifier)), p), prompted);
        QCOMPARE(p.AccessGranted, !prompted);
    }

    // A file written before the verifier opens as the design checks it, which also lets about one wrong password in
    // 256 in. Saving after such a check keeps the file's check as it was, so the owner's password still opens it; a
    // verifier comes only when the password is set again in the administration window.
    void olderFileKeepsItsCheckUntilThePasswordIsSetAgain_data() {
        QTest::addColumn<bool>("lucky");
        QTest::newRow("the right password") << false;
        QTest::newRow("a wrong one the older check lets in") << true;
    }

    void olderFileKeepsItsCheckUntilThePasswordIsSetAgain() {
        QFETCH(bool, lucky);
        const IniFile older = protectedFile("secreto1", false);
        const QByteArray collision = shortKeysPassingTheDesignCheckFor("secreto1").first();
        const QByteArray typed = lucky ? collision : QByteArray("secreto1");
        Protection p;
        QVERIFY(StartupCheck(ReadStoredKeys(older), p));
        QVERIFY(TryPassword(ReadPromptKeys(older), typed, p));
        QVERIFY(OlderCheckOnly(p));

        UpdateVerifier(p);
        IniFile saved;
        saved.parse(BuildSettingsFile(Profile(), p, SettingsReadResult()));
        QCOMPARE(saved.readString("Encriptado", "Verificador"), QByteArray());
        Protection next;
        QVERIFY(StartupCheck(ReadStoredKeys(saved), next));
        QVERIFY(TryPassword(ReadPromptKeys(saved), "secreto1", next));

        // Set again: the verifier decides from then on and collisions are refused.
        SetProgramPassword(next, "secreto1");
        QVERIFY(!OlderCheckOnly(next));
        UpdateVerifier(next);
        IniFile strong;
        strong.parse(BuildSettingsFile(Profile(), next, SettingsReadResult()));
        const QByteArray verifier = strong.readString("Encriptado", "Verificador");
        QCOMPARE(CheckVerifier(verifier, "secreto1"), VerifierCheck::Match);
        QCOMPARE(strong.keys("Encriptado"), (QList<QByteArray>{"Version", "Validacion", "Verificador", "Cripted"}));
        Protection last;
        QVERIFY(StartupCheck(ReadStoredKeys(strong), last));
        QVERIFY(!TryPassword(ReadPromptKeys(strong), collision, last));
        QVERIFY(TryPassword(ReadPromptKeys(strong), "secreto1", last));
        QVERIFY(!OlderCheckOnly(last));
        // The verifier read is kept as it is: no new salt and no new PBKDF2 at every save.
        QCOMPARE(VerifierToWrite(last), verifier);
    }

    void verifierForm() {
        const QByteArray v = MakeVerifier("secreto1");
        const QRegularExpression form(
            QStringLiteral("^PBKDF2-SHA256\\$200000\\$[A-Za-z0-9+/]{22}==\\$[A-Za-z0-9+/]{43}=$"));
        QVERIFY2(form.match(QString::fromLatin1(v)).hasMatch(), v.constData());
        QVERIFY(kVerifierIterations >= 200000);
        QVERIFY(!v.contains("secreto1"));
        QVERIFY(MakeVerifier("secreto1") != v); // salted
        QCOMPARE(CheckVerifier(v, "secreto1"), VerifierCheck::Match);
        QCOMPARE(CheckVerifier(v, "secreto2"), VerifierCheck::Mismatch);
        QCOMPARE(CheckVerifier(v, NoPasswordKey()), VerifierCheck::Mismatch);
        // The no-password key is public: its verifier is cheap and the same every time.
        const QByteArray none = MakeVerifier(NoPasswordKey());
        QVERIFY(none.startsWith("PBKDF2-SHA256$1$"));
        QCOMPARE(MakeVerifier(NoPasswordKey()), none);
        QCOMPARE(CheckVerifier(none, NoPasswordKey()), VerifierCheck::Match);
        // Its one iteration is computed without OpenSSL, and still is PBKDF2: a verifier OpenSSL made, with any
        // salt, checks the same.
        for (const QByteArray& salt : {QByteArray(16, '\0'), QByteArray("0123456789abcdef")}) {
            QByteArray byOpenSsl(32, '\0');
            QCOMPARE(PKCS5_PBKDF2_HMAC(NoPasswordKey().constData(), int(NoPasswordKey().size()),
                                       reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), 1,
                                       EVP_sha256(), 32, reinterpret_cast<unsigned char*>(byOpenSsl.data())),
                     1);
            const QByteArray made = "PBKDF2-SHA256$1$" + salt.toBase64() + '$' + byOpenSsl.toBase64();
            if (salt == QByteArray(16, '\0'))
                QCOMPARE(none, made);
            QCOMPARE(CheckVerifier(made, NoPasswordKey()), VerifierCheck::Match);
        }
        // A cheap verifier never stands for a real password, even one made for it.
        const QList<QByteArray> parts = none.split('$');
        const QByteArray salt = QByteArray::fromBase64(parts[2]);
        QByteArray hash(32, '\0');
        QCOMPARE(PKCS5_PBKDF2_HMAC("secreto1", 8, reinterpret_cast<const unsigned char*>(salt.constData()),
                                   int(salt.size()), 1, EVP_sha256(), 32,
                                   reinterpret_cast<unsigned char*>(hash.data())),
                 1);
        const QByteArray cheap = parts[0] + "$1$" + parts[2] + '$' + hash.toBase64();
        QCOMPARE(CheckVerifier(cheap, "secreto1"), VerifierCheck::Mismatch);
    }

    // A verifier that cannot be read (damaged by hand) leaves the decision to the design's check, as in a file
    // without one, and is kept as it is: a password only that check vouches for never makes a new one.
    void unreadableVerifier_data() {
        QTest::addColumn<QByteArray>("verifier");
        const QByteArray good = MakeVerifier("secreto1");
        const QList<QByteArray> parts = good.split('$');
        QTest::newRow("text") << QByteArray("dañado");
        QTest::newRow("other scheme") << QByteArray("PBKDF2-SHA1$" + parts[1] + '$' + parts[2] + '$' + parts[3]);
        QTest::newRow("no iterations") << QByteArray(parts[0] + "$0$" + parts[2] + '$' + parts[3]);
        QTest::newRow("endless iterations") << QByteArray(parts[0] + "$99999999$" + parts[2] + '$' + parts[3]);
        QTest::newRow("salt not Base64") << QByteArray(parts[0] + '$' + parts[1] + "$***$" + parts[3]);
        QTest::newRow("short hash") << QByteArray(parts[0] + '$' + parts[1] + '$' + parts[2] + "$AAAA");
        QTest::newRow("a part missing") << QByteArray(parts[0] + '$' + parts[1] + '$' + parts[2]);
    }

    void unreadableVerifier() {
        QFETCH(QByteArray, verifier);
        QCOMPARE(CheckVerifier(verifier, "secreto1"), VerifierCheck::Unreadable);
        IniFile ini = protectedFile("secreto1", false);
        ini.writeString("Encriptado", "Verificador", verifier);
        Protection p;
        QVERIFY(StartupCheck(ReadStoredKeys(ini), p));
        QVERIFY(!TryPassword(ReadPromptKeys(ini), "otra", p));
        QVERIFY(TryPassword(ReadPromptKeys(ini), "secreto1", p));
        UpdateVerifier(p);
        QCOMPARE(VerifierToWrite(p), verifier);
    }

    void noPasswordFileOpensWithoutPrompt() {
        Protection written; // no password
        IniFile ini;
        ini.parse(BuildSettingsFile(Profile(), written, SettingsReadResult()));
        QCOMPARE(ini.readString("Encriptado", "Verificador"), MakeVerifier(NoPasswordKey()));
        Protection p;
        QVERIFY(!StartupCheck(ReadStoredKeys(ini), p));
        QVERIFY(p.AccessGranted);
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
        QVERIFY(TryPassword(ReadPromptKeys(ini), "clave1234", p));
    }
};

QTEST_GUILESS_MAIN(TestPasswordCheck)
#include "tst_passwordcheck.moc"
