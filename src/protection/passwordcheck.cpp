#include "passwordcheck.h"

#include "base/httpfunctions.h"
#include "protection/criptografia.h"

bool StartupCheck(const StoredKeys& keys, Protection& p) {
    p.PasswordsEncrypted = TextToBool(keys.Cripted);
    p.ValidacionRead = keys.Validacion;
    p.VersionRead = keys.Version;
    p.CipherVersion = p.VersionRead == 0 ? 2 : p.VersionRead;
    p.AccessGranted = true;
    if (p.VersionRead <= 0)
        return false; // a file without enciphered values: nothing to check
    if (p.VersionRead == 1)
        p.PasswordsEncrypted = true;
    const QByteArray plain = Criptografia::DecryptByVersion(p.ValidacionRead, true, p.ProgramPassword, p.CipherVersion);
    if (plain == PasswordValidationText())
        return false;
    p.AccessGranted = false;
    return true;
}

bool TryPassword(const QByteArray& validacion, const QByteArray& typed, Protection& p) {
    if (Criptografia::DecryptByVersion(validacion, true, typed, p.CipherVersion) != PasswordValidationText()) {
        p.AccessGranted = false;
        return false;
    }
    p.AccessGranted = true;
    p.ProgramPassword = typed;
    return true;
}
