#include "settingsfile.h"

#include "base/atomicfile.h"
#include "inifile.h"

#include "profile.h"

#include "base/httpfunctions.h"
#include "protection/criptografia.h"
#include "protection/passwordcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kSettingsName = QStringLiteral("config.ini");
const QString kSettingsBackupName = QStringLiteral("ConfigBackup.ini");
const QString kAbbreviationName = QStringLiteral("Abreviaturas.ini");
const QString kAbbreviationBackupName = QStringLiteral("AbreviaturasBackup.ini");

// "Contraseña" in Windows-1252 (split so that the "a" is not read as a hex digit of the escape).
const QByteArray kPasswordKey("Contrase\xF1"
                              "a");

QByteArray userKey(int column) {
    if (column == 0)
        return "Cuenta";
    return column == 1 ? QByteArray("Usuario") : "Usuario" + QByteArray::number(column - 1);
}

QByteArray passwordKey(int column) {
    if (column == 0)
        return "Cuenta";
    return column == 1 ? kPasswordKey : kPasswordKey + QByteArray::number(column - 1);
}

// A settings file saved by a UTF-8 editor spells "Contraseña" in UTF-8; its passwords must not be lost.
QByteArray utf8Spelling(QByteArray key) {
    return key.replace("\xF1", "\xC3\xB1");
}

QByteArray readPassword(const IniFile& ini, const QByteArray& section, const QByteArray& key) {
    if (ini.hasKey(section, key))
        return ini.readString(section, key);
    return ini.readString(section, utf8Spelling(key));
}

QByteArray sectionOf(const Accounts& accounts, int row) {
    return accounts.services().at(row).toLatin1();
}

// A text counter: trimmed decimal, anything else counts as 0.
int counterValue(const QByteArray& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QByteArray accountNumber(const QByteArray& text) {
    bool ok = false;
    const int k = text.trimmed().toInt(&ok);
    return QByteArray::number(ok && k >= 1 && k <= 10 ? k : 1);
}

// "|" numbers "|": what EncryptNumeric gives.
bool isNumericForm(const QByteArray& s) {
    if (s.size() < 3 || !s.startsWith('|') || !s.endsWith('|'))
        return false;
    qsizetype fieldLength = 0;
    for (qsizetype i = 1; i < s.size(); ++i) {
        const char c = s.at(i);
        if (c == '|') {
            if (fieldLength == 0)
                return false;
            fieldLength = 0;
        } else if (c >= '0' && c <= '9') {
            ++fieldLength;
        } else {
            return false;
        }
    }
    return true;
}

// With the keyring option on, an account written with an empty password has it in the keyring (without the option
// such a row is never written), and so has the proxy when its section says so.
void readKeyringState(const IniFile& ini, Profile& profile) {
    KeyringState& keyring = profile.keyring;
    keyring.clear();
    const QByteArray id = ini.readString("Encriptado", "Llavero");
    if (!KeyringState::validFolderId(id))
        return;
    keyring.folderId = id;
    const Accounts& accounts = profile.accounts;
    for (int row = 0; row < accounts.rows(); ++row) {
        const QByteArray section = sectionOf(accounts, row);
        for (int column = 1; column < Accounts::kColumns; ++column) {
            const QByteArray key = passwordKey(column);
            const bool present = ini.hasKey(section, key) || ini.hasKey(section, utf8Spelling(key));
            keyring.setHeld(row, column, present && accounts.password(row, column).isEmpty());
        }
    }
    keyring.proxyHeld = ini.readBool("Proxy", "Llavero", false) && profile.options.ProxyPass.isEmpty();
}

QByteArray storedForm(const QByteArray& value, const QByteArray& keptAsRead, const Protection& p) {
    if (!keptAsRead.isEmpty() && value == keptAsRead)
        return value;
    return Criptografia::EncryptNumeric(value, p.PasswordsEncrypted, p.ProgramPassword);
}

} // namespace

StoredKeys ReadStoredKeys(const IniFile& ini) {
    StoredKeys keys;
    keys.Cripted = ini.readString("Encriptado", "Cripted", "True");
    keys.Validacion = ini.readString("Encriptado", "Validacion", DefaultValidacion());
    keys.Version = ini.readInteger("Encriptado", "Version", 0);
    keys.Verificador = ini.readString("Encriptado", "Verificador");
    return keys;
}

StoredKeys ReadPromptKeys(const IniFile& ini) {
    StoredKeys keys = ReadStoredKeys(ini);
    keys.Validacion = ini.readString("Encriptado", "Validacion", QByteArray());
    return keys;
}

SettingsReadResult ReadSettings(const QString& dataDir, Profile& profile, const Protection& p, QSize screen,
                                QSize window) {
    SettingsReadResult result;
    IniFile ini;
    result.fileUnreadable = !ini.load(QDir(dataDir).filePath(kSettingsName));
    Options& o = profile.options;

    // Stage 1 reads the skin too; reading it here keeps the key when nothing else set it.
    o.Skin = ini.readString("Usuario", "Skin");
    o.Tray = ini.readBool("Usuario", "Tray", true);
    o.SiempreVisible = ini.readBool("Usuario", "SiempreVisible", false);
    o.Abreviar = ini.readBool("Usuario", "Abreviar", true);
    o.Autoactualizar = ini.readBool("Usuario", "Autoactualizar", true);
    o.UsarProxy = ini.readBool("Usuario", "UsarProxy", false);
    o.SaveLog = ini.readBool("Usuario", "Log", false);
    o.Top = ini.readStrictInteger("Usuario", "Top", 0);
    o.Left = ini.readStrictInteger("Usuario", "Left", 0);
    o.ColorLetra = unsigned(ini.readInteger("Usuario", "ColorLetra", 65535));
    o.ColorFondo = unsigned(ini.readInteger("Usuario", "ColorFondo", 0));
    if (o.Top == 0 && o.Left == 0) {
        o.Top = screen.height() / 2 - window.height() / 2;
        o.Left = screen.width() / 2 - window.width() / 2;
    }
    o.Autocompletar = ini.readBool("Usuario", "Autocompletar", true);
    o.MailTimeoutSeconds = ini.readInteger("Usuario", "TiempoEsperaCorreo", 30);
    // A value out of range (or no number) gives the default rather than a run of sends without a pause.
    const int pause = ini.readInteger("Usuario", "PausaEnvios", 3);
    o.PausaEnvios = pause >= 0 && pause <= MaxPausaEnvios ? pause : 3;

    profile.sent = counterValue(ini.readString("Estadisticas", "Enviados", "0"));
    profile.notSent = counterValue(ini.readString("Estadisticas", "NoEnviados", "0"));

    // The services' own values (Samsung's sender prompt, sender and scheduled send).
    for (const ServiceSettings::Key& k : profile.serviceSettings.keys()) {
        if (k.flag)
            profile.serviceSettings.setFlag(k.section, k.key, ini.readBool(k.section, k.key, false));
        else
            profile.serviceSettings.setText(k.section, k.key, ini.readString(k.section, k.key));
    }

    profile.server = ini.readString("Usuario", "Server", "MenuServidor1");

    profile.recipientHistory.clear();
    for (int i = 0; i <= 8; ++i) {
        const QByteArray item = ini.readString("telefH", QByteArray::number(i));
        if (item.isEmpty())
            break;
        profile.recipientHistory.append(item);
    }

    Accounts& accounts = profile.accounts;
    result.passwordsKeptAsRead.assign(size_t(accounts.rows()), {});
    for (int column = 0; column < Accounts::kColumns; ++column) {
        for (int row = 0; row < accounts.rows(); ++row) {
            const QByteArray section = sectionOf(accounts, row);
            if (column == 0) {
                accounts.user(row, 0) = accountNumber(ini.readString(section, "Cuenta", "1"));
                accounts.password(row, 0) = accountNumber(ini.readString(section, "Cuenta", "1"));
            } else {
                accounts.user(row, column) = ini.readString(section, userKey(column));
                accounts.password(row, column) = readPassword(ini, section, passwordKey(column));
            }
        }
    }

    const int version = ini.readInteger("Encriptado", "Version", 0);
    const auto decipher = [&](const QByteArray& stored) {
        return Criptografia::DecryptByVersion(stored, p.PasswordsEncrypted, p.ProgramPassword, p.CipherVersion);
    };
    for (int row = 0; row < accounts.rows(); ++row) {
        for (int column = 1; column < Accounts::kColumns; ++column) {
            QByteArray& cell = accounts.password(row, column);
            if (version > 0)
                cell = decipher(cell);
            else if (isNumericForm(cell))
                result.passwordsKeptAsRead[size_t(row)][size_t(column)] = cell;
        }
    }

    o.LogTop = ini.readStrictInteger("Log", "Top", 0);
    o.LogLeft = ini.readStrictInteger("Log", "Left", 0);
    o.LogHeight = ini.readStrictInteger("Log", "Height", 343);
    o.LogWidth = ini.readStrictInteger("Log", "Width", 619);

    for (int i = 0; i < 9; ++i)
        o.Frases[i] = ini.readString("Frases", QByteArray::number(i + 1));

    o.ProxyHost = ini.readString("Proxy", "Host");
    o.ProxyPort = ini.readString("Proxy", "Port");
    o.ProxyUser = ini.readString("Proxy", "Usuario");
    o.ProxyPass = readPassword(ini, "Proxy", kPasswordKey);
    // A proxy password stored in plain stays readable.
    if (o.ProxyPass.startsWith('|')) {
        if (version > 0)
            o.ProxyPass = decipher(o.ProxyPass);
        else if (isNumericForm(o.ProxyPass))
            result.proxyPasswordKeptAsRead = o.ProxyPass;
    }

    readKeyringState(ini, profile);

    o.CaseSensitive = ini.readBool("Usuario", "CaseSensitive", true);
    o.BringToFront = ini.readBool("Usuario", "BringToFront", true);

    o.SonidoRuta1 = ini.readString("Sonidos", "Ruta1");
    o.SonidoRuta2 = ini.readString("Sonidos", "Ruta2");
    o.Sonido1 = ini.readBool("Sonidos", "Sonido1", false);
    o.Sonido2 = ini.readBool("Sonidos", "Sonido2", false);

    // No time limit at all would let a silent server hold a send for ever.
    const int timeout = ini.readInteger("Usuario", "TiempoEspera", 60);
    o.TimeoutSeconds = timeout >= 1 ? timeout : 60;
    return result;
}

void WriteConfigWindowKeys(IniFile& ini, const Profile& profile, const Protection& p, const SettingsReadResult& read) {
    const Options& o = profile.options;
    ini.writeBool("Usuario", "CaseSensitive", o.CaseSensitive);
    ini.writeBool("Usuario", "BringToFront", o.BringToFront);
    ini.writeString("Usuario", "Skin", o.Skin);

    ini.writeString("Log", "Height", QByteArray::number(o.LogHeight));
    ini.writeString("Log", "Width", QByteArray::number(o.LogWidth));
    ini.writeString("Log", "Top", QByteArray::number(o.LogTop));
    ini.writeString("Log", "Left", QByteArray::number(o.LogLeft));

    for (int i = 0; i < 9; ++i) {
        if (!o.Frases[i].isEmpty())
            ini.writeString("Frases", QByteArray::number(i + 1), o.Frases[i]);
    }

    ini.writeString("Sonidos", "Ruta1", o.SonidoRuta1);
    ini.writeString("Sonidos", "Ruta2", o.SonidoRuta2);
    ini.writeBool("Sonidos", "Sonido1", o.Sonido1);
    ini.writeBool("Sonidos", "Sonido2", o.Sonido2);

    ini.writeString("Proxy", "Host", o.ProxyHost);
    ini.writeString("Proxy", "Port", o.ProxyPort);
    ini.writeString("Proxy", "Usuario", o.ProxyUser);
    const KeyringState& keyring = profile.keyring;
    const bool proxyHeld = keyring.on() && keyring.proxyHeld;
    ini.writeString("Proxy", kPasswordKey,
                    proxyHeld ? QByteArray() : storedForm(o.ProxyPass, read.proxyPasswordKeptAsRead, p));
    if (proxyHeld)
        ini.writeString("Proxy", "Llavero", "true");

    const Accounts& accounts = profile.accounts;
    for (int column = 0; column < Accounts::kColumns; ++column) {
        for (int row = 0; row < accounts.rows(); ++row) {
            const QByteArray& password = accounts.password(row, column);
            // A password in the keyring leaves its row here with the password empty.
            const bool held = keyring.on() && keyring.held(row, column);
            if (password.isEmpty() && !held)
                continue;
            const QByteArray section = sectionOf(accounts, row);
            const QByteArray kept = size_t(row) < read.passwordsKeptAsRead.size()
                                        ? read.passwordsKeptAsRead[size_t(row)][size_t(column)]
                                        : QByteArray();
            ini.writeString(section, userKey(column), accounts.user(row, column));
            ini.writeString(section, passwordKey(column),
                            column == 0 ? password
                            : held      ? QByteArray()
                                        : storedForm(password, kept, p));
        }
    }
}

void WriteMainWindowKeys(IniFile& ini, const Profile& profile, const Protection& p, const SettingsReadResult&) {
    const Options& o = profile.options;
    ini.writeBool("Usuario", "Tray", o.Tray);
    ini.writeBool("Usuario", "Abreviar", o.Abreviar);
    ini.writeBool("Usuario", "Proxy", o.UsarProxy);
    ini.writeBool("Usuario", "Autocompletar", o.Autocompletar);
    ini.writeBool("Usuario", "Autoactualizar", o.Autoactualizar);
    ini.writeBool("Usuario", "SiempreVisible", o.SiempreVisible);
    ini.writeBool("Usuario", "UsarProxy", o.UsarProxy);
    ini.writeString("Usuario", "Left", QByteArray::number(o.Left));
    ini.writeString("Usuario", "Top", QByteArray::number(o.Top));
    ini.writeBool("Usuario", "Log", o.SaveLog);
    // Colours are signed on disk so that every value read back is the value written.
    ini.writeString("Usuario", "ColorFondo", QByteArray::number(qint32(o.ColorFondo)));
    ini.writeString("Usuario", "ColorLetra", QByteArray::number(qint32(o.ColorLetra)));
    ini.writeString("Usuario", "TiempoEspera", QByteArray::number(o.TimeoutSeconds));

    ini.writeString("Encriptado", "Version", "2");
    ini.writeString("Encriptado", "Validacion",
                    p.ProgramPassword.isEmpty()
                        ? p.ValidacionRead
                        : Criptografia::EncryptNumeric(PasswordValidationText(), true, p.ProgramPassword));
    if (const QByteArray verifier = VerifierToWrite(p); !verifier.isEmpty())
        ini.writeString("Encriptado", "Verificador", verifier);
    ini.writeString("Encriptado", "Cripted", BoolText(p.PasswordsEncrypted));
    if (profile.keyring.on())
        ini.writeString("Encriptado", "Llavero", profile.keyring.folderId);

    ini.writeString("Estadisticas", "Enviados", " " + QByteArray::number(profile.sent));
    ini.writeString("Estadisticas", "NoEnviados", " " + QByteArray::number(profile.notSent));

    for (const ServiceSettings::Key& k : profile.serviceSettings.keys()) {
        if (k.flag)
            ini.writeBool(k.section, k.key, profile.serviceSettings.flag(k.section, k.key));
        else
            ini.writeString(k.section, k.key, profile.serviceSettings.text(k.section, k.key));
    }

    if (!profile.server.isEmpty())
        ini.writeString("Usuario", "Server", profile.server);
    ini.writeString("Usuario", "TiempoEsperaCorreo", QByteArray::number(o.MailTimeoutSeconds));
    ini.writeString("Usuario", "PausaEnvios", QByteArray::number(o.PausaEnvios));

    for (int i = 0; i <= 8; ++i)
        ini.writeString("telefH", QByteArray::number(i),
                        i < profile.recipientHistory.size() ? profile.recipientHistory.at(i) : QByteArray());
}

QByteArray BuildSettingsFile(const Profile& profile, const Protection& p, const SettingsReadResult& read) {
    IniFile ini;
    WriteConfigWindowKeys(ini, profile, p, read);
    WriteMainWindowKeys(ini, profile, p, read);
    return ini.serialize();
}

bool SaveSettings(const QString& dataDir, const Profile& profile, const Protection& p, const SettingsReadResult& read) {
    if (!p.AccessGranted)
        return false;
    const QDir dir(dataDir);
    const QString path = dir.filePath(kSettingsName);
    IniFile ini;
    WriteConfigWindowKeys(ini, profile, p, read);
    WriteMainWindowKeys(ini, profile, p, read);
    // Defaults taken from a file that could not be read must not replace it.
    if (read.fileUnreadable && ini.serialize() == read.baseline)
        return true;
    if (QFileInfo::exists(path))
        CopyFileReplacing(path, dir.filePath(kSettingsBackupName), true);
    return ini.save(path);
}

QList<QByteArray> ReadAbbreviationLines(const QByteArray& fileBytes) {
    QList<QByteArray> lines;
    const qsizetype size = fileBytes.size();
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && fileBytes.at(end) != '\r' && fileBytes.at(end) != '\n')
            ++end;
        lines.append(fileBytes.mid(pos, end - pos));
        pos = end + 1;
        if (end < size && fileBytes.at(end) == '\r' && pos < size && fileBytes.at(pos) == '\n')
            ++pos;
    }
    return lines;
}

QByteArray WriteAbbreviationLines(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& line : lines) {
        out.append(line);
        out.append("\r\n");
    }
    return out;
}

bool LoadAbbreviationFile(const QString& path, QList<QByteArray>& lines) {
    QByteArray bytes;
    const FileRead result = ReadWholeFile(path, bytes);
    lines = ReadAbbreviationLines(bytes);
    return result != FileRead::Unreadable;
}

bool SaveAbbreviationFile(const QString& dataDir, const QList<QByteArray>& lines, bool loadFailed,
                          const QList<QByteArray>& linesAtStart) {
    // A list that could not be loaded is empty; writing it would throw the file's pairs away.
    if (loadFailed && lines == linesAtStart)
        return true;
    const QDir dir(dataDir);
    const QString path = dir.filePath(kAbbreviationName);
    if (QFileInfo::exists(path))
        CopyFileReplacing(path, dir.filePath(kAbbreviationBackupName), true);
    return WriteFileAtomically(path, WriteAbbreviationLines(lines), true);
}
