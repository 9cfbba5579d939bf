#include "passwordcheck.h"

#include "base/cp1252.h"
#include "base/httpfunctions.h"
#include "protection/criptografia.h"

#include <QList>
#include <QMessageAuthenticationCode>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QByteArray kScheme = "PBKDF2-SHA256";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A damaged count must not keep the start-up busy for minutes.
constexpr int kMaxIterations = 10000000;

QByteArray derive(const QByteArray& password, const QByteArray& salt, int iterations) {
    // One iteration of one block is HMAC(password, salt || 00 00 00 01): done without starting OpenSSL, which
    // would cost every start without a program password more than all its other work on the files.
    if (iterations == 1)
        return QMessageAuthenticationCode::hash(salt + QByteArray("\0\0\0\1", 4), password, QCryptographicHash::Sha256);
    QByteArray hash(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(hash.data())) != 1)
        return {};
    return hash;
}

QByteArray format(int iterations, const QByteArray& salt, const QByteArray& hash) {
    return kScheme + '$' + QByteArray::number(iterations) + '$' + salt.toBase64() + '$' + hash.toBase64();
}

bool decodeBase64(const QByteArray& text, QByteArray& out) {
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    out = result.decoded;
    return result.decodingStatus == QByteArray::Base64DecodingStatus::Ok;
}

bool designCheck(const QByteArray& validacion, const QByteArray& key, int cipherVersion) {
    return Criptografia::DecryptByVersion(validacion, true, key, cipherVersion) == PasswordValidationText();
}

} // namespace

QByteArray MakeVerifier(const QByteArray& password) {
    // The no-password key is a build constant, known to anyone: stretching it protects nothing, and checking it
    // cheaply keeps every start without a password fast.
    if (password == NoPasswordKey())
        return format(1, QByteArray(kSaltBytes, '\0'), derive(password, QByteArray(kSaltBytes, '\0'), 1));
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        return {};
    const QByteArray hash = derive(password, salt, kVerifierIterations);
    return hash.isEmpty() ? QByteArray() : format(kVerifierIterations, salt, hash);
}

VerifierCheck CheckVerifier(const QByteArray& verifier, const QByteArray& password) {
    const QList<QByteArray> parts = verifier.trimmed().split('$');
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return VerifierCheck::Unreadable;
    const QByteArray& count = parts.at(1);
    bool ok = !count.isEmpty() && count.size() <= 8;
    for (const char c : count)
        ok = ok && c >= '0' && c <= '9';
    const int iterations = ok ? count.toInt() : 0;
    QByteArray salt;
    QByteArray hash;
    if (iterations < 1 || iterations > kMaxIterations || !decodeBase64(parts.at(2), salt) || salt.size() < 8 ||
        salt.size() > 64 || !decodeBase64(parts.at(3), hash) || hash.size() != kHashBytes)
        return VerifierCheck::Unreadable;
    // Only the public no-password key has a cheap verifier, and it always has one.
    if ((password == NoPasswordKey()) != (iterations < kVerifierIterations))
        return VerifierCheck::Mismatch;
    const QByteArray derived = derive(password, salt, iterations);
    if (derived.size() != kHashBytes || CRYPTO_memcmp(derived.constData(), hash.constData(), kHashBytes) != 0)
        return VerifierCheck::Mismatch;
    return VerifierCheck::Match;
}

bool StartupCheck(const StoredKeys& keys, Protection& p) {
    p.PasswordsEncrypted = TextToBool(keys.Cripted);
    p.ValidacionRead = keys.Validacion;
    p.VerificadorRead = keys.Verificador;
    p.VersionRead = keys.Version;
    p.CipherVersion = p.VersionRead == 0 ? 2 : p.VersionRead;
    p.AccessGranted = true;
    p.VerifierTrusted = p.VersionRead <= 0;
    if (p.VersionRead <= 0)
        return false; // a file without enciphered values: nothing to check
    if (p.VersionRead == 1)
        p.PasswordsEncrypted = true;
    // Where the file has a verifier, it alone tells whether a password is set; one password in 256 would
    // otherwise pass for none.
    const VerifierCheck verified = CheckVerifier(keys.Verificador, p.ProgramPassword);
    const bool noPassword = verified == VerifierCheck::Unreadable
                                ? designCheck(p.ValidacionRead, p.ProgramPassword, p.CipherVersion)
                                : verified == VerifierCheck::Match;
    if (noPassword) {
        if (verified == VerifierCheck::Match) {
            p.Verifier = keys.Verificador;
            p.VerifierPassword = p.ProgramPassword;
            p.VerifierTrusted = true;
        }
        return false;
    }
    p.AccessGranted = false;
    return true;
}

bool TryPassword(const StoredKeys& now, const QByteArray& typed, Protection& p) {
    const VerifierCheck verified = CheckVerifier(now.Verificador, typed);
    const bool right = verified == VerifierCheck::Unreadable ? designCheck(now.Validacion, typed, p.CipherVersion)
                                                             : verified == VerifierCheck::Match;
    if (!right) {
        p.AccessGranted = false;
        return false;
    }
    p.AccessGranted = true;
    p.ProgramPassword = typed;
    p.VerifierTrusted = verified == VerifierCheck::Match;
    if (verified == VerifierCheck::Match) {
        p.Verifier = now.Verificador;
        p.VerifierPassword = typed;
    }
    return true;
}

void SetProgramPassword(Protection& p, const QByteArray& password) {
    p.ProgramPassword = password;
    p.VerifierTrusted = true;
}

bool OlderCheckOnly(const Protection& p) {
    return p.AccessGranted && p.VersionRead > 0 && !p.VerifierTrusted && p.ProgramPassword != NoPasswordKey();
}

QByteArray OlderCheckAdvice() {
    return W("La contraseña del programa se comprueba a la manera antigua: vuelve a establecerla en "
             "\"Contraseña/Encriptación\" para una comprobación más segura.");
}

void UpdateVerifier(Protection& p) {
    if (p.ProgramPassword.isEmpty() || !p.VerifierTrusted ||
        (!p.Verifier.isEmpty() && p.VerifierPassword == p.ProgramPassword))
        return;
    p.Verifier = MakeVerifier(p.ProgramPassword);
    p.VerifierPassword = p.ProgramPassword;
}

QByteArray VerifierToWrite(const Protection& p) {
    // Without a trusted password the file keeps the verifier it had, readable or not, or none.
    if (p.ProgramPassword.isEmpty() || !p.VerifierTrusted)
        return p.VerificadorRead;
    if (!p.Verifier.isEmpty() && p.VerifierPassword == p.ProgramPassword)
        return p.Verifier;
    return MakeVerifier(p.ProgramPassword);
}
