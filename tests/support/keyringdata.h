#pragma once

// A data folder whose config.ini holds passwords of several services and the proxy, and where each of them is
// found afterwards: for the tests of the desktop keyring (run through keyringsession.sh).

#include "keyringrig.h"

#include "base/cp1252.h"
#include "gateways/allgateways.h"
#include "protection/criptografia.h"
#include "protection/passwordcheck.h"
#include "settings/inifile.h"
#include "settings/profile.h"
#include "settings/settingsfile.h"

#include <QDir>
#include <QList>
#include <QSize>

namespace KeyringData {

inline const QByteArray kPassKey = QByteArray("Contrase\xF1") + "a";

// An account (service and account number) or, with no service, the proxy.
struct Known {
    QString service;
    int column = 0;
    QByteArray user;
    QByteArray password;
    bool isProxy() const { return service.isEmpty(); }
    QByteArray section() const { return isProxy() ? QByteArray("Proxy") : service.toLatin1(); }
    QByteArray userKey() const {
        return isProxy() || column == 1 ? QByteArray("Usuario") : "Usuario" + QByteArray::number(column - 1);
    }
    QByteArray passwordKey() const {
        return isProxy() || column == 1 ? kPassKey : kPassKey + QByteArray::number(column - 1);
    }
    QString entryKey(const QByteArray& folderId) const {
        return QString::fromLatin1(folderId) +
               (isProxy() ? QStringLiteral("/Proxy")
                          : QLatin1Char('/') + service + QLatin1Char('/') + QString::number(column));
    }
};

// The MGM account is the simulator's demo account; the others are only stored.
inline QList<Known> passwords() {
    return {{QStringLiteral("MGM"), 1, "demo@tarvelo.sim", "demo"},
            {QStringLiteral("Samsung"), 3, "tres", W("ñandú clave tres")},
            {QStringLiteral("WOWLG"), 10, "diez", "la decima"},
            {QString(), 0, "pepe", "proxyclave"}};
}

// config.ini as a user who never ticked the keyring option has it: MGM chosen, the passwords enciphered (or, with
// encrypted off, in plain) under the program password (none: the no-password key).
inline QByteArray config(const QByteArray& programPassword = {}, bool encrypted = true) {
    const QByteArray key = programPassword.isEmpty() ? NoPasswordKey() : programPassword;
    IniFile ini;
    ini.writeString("Usuario", "Server", "MenuServidor4");
    ini.writeString("Encriptado", "Version", "2");
    ini.writeString("Encriptado", "Validacion", Criptografia::EncryptNumeric(PasswordValidationText(), true, key));
    ini.writeString("Encriptado", "Cripted", encrypted ? "true" : "false");
    ini.writeString("Proxy", "Host", "127.0.0.1");
    ini.writeString("Proxy", "Port", "1");
    for (const Known& k : passwords()) {
        if (!k.isProxy())
            ini.writeString(k.section(), "Cuenta", QByteArray::number(k.column));
        ini.writeString(k.section(), k.userKey(), k.user);
        ini.writeString(k.section(), k.passwordKey(), Criptografia::EncryptNumeric(k.password, encrypted, key));
    }
    return ini.serialize();
}

// True when the text of a settings file holds none of the passwords, in plain or enciphered.
inline bool holdsNoPassword(const QByteArray& file, const QByteArray& programPassword = {}) {
    const QByteArray key = programPassword.isEmpty() ? NoPasswordKey() : programPassword;
    for (const Known& k : passwords()) {
        if (file.contains("=" + k.password + "\r") ||
            file.contains(Criptografia::EncryptNumeric(k.password, true, key)))
            return false;
    }
    IniFile ini;
    ini.parse(file);
    for (const Known& k : passwords()) {
        if (!ini.readString(k.section(), k.passwordKey()).isEmpty())
            return false;
    }
    return true;
}

// Where the program would find each password now: its settings file, or the keyring entry the file names. Lists
// the passwords found in neither, and counts those in each.
struct Whereabouts {
    QStringList lost;
    int inFile = 0;
    int inKeyring = 0;
    bool keyringOn = false;
    QByteArray folderId;
};
inline Whereabouts locate(const QString& dataDir, const QByteArray& programPassword = {}) {
    IniFile ini;
    ini.load(QDir(dataDir).filePath(QStringLiteral("config.ini")));
    Protection p;
    if (StartupCheck(ReadStoredKeys(ini), p))
        TryPassword(ReadPromptKeys(ini), programPassword, p);
    Profile profile(AllGateways().accountServices());
    ReadSettings(dataDir, profile, p, QSize(1024, 768), QSize(400, 300));
    Whereabouts w;
    w.keyringOn = profile.keyring.on();
    w.folderId = profile.keyring.folderId;
    for (const Known& k : passwords()) {
        const int row = profile.accounts.rowOf(k.service);
        const QByteArray inFile = k.isProxy() ? profile.options.ProxyPass : profile.accounts.password(row, k.column);
        const bool held =
            k.isProxy() ? profile.keyring.on() && profile.keyring.proxyHeld : profile.keyring.held(row, k.column);
        bool found = false;
        const QByteArray secret =
            held ? KeyringRig::lookup(k.entryKey(profile.keyring.folderId), &found) : QByteArray();
        if (inFile == k.password)
            ++w.inFile;
        else if (found && QString::fromUtf8(secret) == Cp1252::toUnicode(k.password))
            ++w.inKeyring;
        else
            w.lost << QString::fromLatin1(k.section()) + QLatin1Char(' ') + QString::number(k.column);
    }
    return w;
}

} // namespace KeyringData
