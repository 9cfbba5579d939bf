#include "passwordcheck.h"

#include "engine/httpfunctions.h"
#include "protection/criptografia.h"
#include "settings/inifile.h"

namespace {
const QByteArray kSection("Encriptado");
} // namespace

bool StartupCheck(const IniFile& ini, Protection& p) {
    p.PasswordsEncrypted = TextToBool(ini.readString(kSection, "Cripted", "True"));
    p.ValidacionRead = ini.readString(kSection, "Validacion", DefaultValidacion());
    p.VersionRead = ini.readInteger(kSection, "Version", 0);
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

bool TryPassword(const IniFile& currentFile, const QByteArray& typed, Protection& p) {
    const QByteArray stored = currentFile.readString(kSection, "Validacion", QByteArray());
    if (Criptografia::DecryptByVersion(stored, true, typed, p.CipherVersion) != PasswordValidationText()) {
        p.AccessGranted = false;
        return false;
    }
    p.AccessGranted = true;
    p.ProgramPassword = typed;
    return true;
}
