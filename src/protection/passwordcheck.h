#pragma once

#include "protection/buildconstants.h"

#include <QByteArray>

// The program password state decided at start-up and read by everything that stores data.
struct Protection {
    QByteArray ProgramPassword = NoPasswordKey(); // NoPasswordKey while no password is set
    bool AccessGranted = true;
    bool PasswordsEncrypted = true; // account and proxy passwords are stored enciphered
    int CipherVersion = 2;          // 2 = numeric form; anything else = the older form
    int VersionRead = 0;            // "Version" as read; 0 = the file holds no enciphered values
    QByteArray ValidacionRead;      // "Validacion" as read, written back while the password is empty
};

// The "Encriptado" keys as the settings file holds them.
struct StoredKeys {
    QByteArray Cripted = "True";
    QByteArray Validacion = DefaultValidacion();
    int Version = 0;
};

// Checks the validation value under the no-password key. Returns true when a password is set: AccessGranted is
// then clear and the password prompt must be shown.
bool StartupCheck(const StoredKeys& keys, Protection& p);

// The prompt's "Aceptar": checks the typed text against "Validacion" of the file as it is now. On success
// AccessGranted is set and the typed text becomes the program password; otherwise AccessGranted is cleared.
bool TryPassword(const QByteArray& validacion, const QByteArray& typed, Protection& p);
