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
    QByteArray VerificadorRead;     // "Verificador" as read (empty in older files), written back likewise
    // The verifier to write and the password it was made from; made again when the password changes.
    QByteArray Verifier;
    QByteArray VerifierPassword;
    // The program password is known to be the owner's: the file's verifier confirmed it, the file needed no check,
    // or it was set in the administration window. Only then is a verifier written; a password that only the older
    // check accepted may be a lucky wrong one, and a verifier made of it would lock the owner out.
    bool VerifierTrusted = true;
};

// The "Encriptado" keys as the settings file holds them.
struct StoredKeys {
    QByteArray Cripted = "True";
    QByteArray Validacion = DefaultValidacion();
    int Version = 0;
    QByteArray Verificador; // empty: an older file without the verifier
};

// The design's "Validacion" depends only on a sum of the key modulo 256, so one string in 256 passes it and then
// also deciphers the stored passwords. The verifier beside it is a salted PBKDF2-HMAC-SHA256 of the program
// password: "PBKDF2-SHA256$iterations$salt$hash", salt and hash in Base64. Where a file has one, it decides.
constexpr int kVerifierIterations = 200000;
QByteArray MakeVerifier(const QByteArray& password);
enum class VerifierCheck { Match, Mismatch, Unreadable };
VerifierCheck CheckVerifier(const QByteArray& verifier, const QByteArray& password);

// Checks the file under the no-password key. Returns true when a password is set: AccessGranted is then clear
// and the password prompt must be shown.
bool StartupCheck(const StoredKeys& keys, Protection& p);

// The prompt's "Aceptar": checks the typed text against the keys of the file as it is now. On success
// AccessGranted is set and the typed text becomes the program password; otherwise AccessGranted is cleared.
bool TryPassword(const StoredKeys& now, const QByteArray& typed, Protection& p);

// The administration window's choice: a new program password (NoPasswordKey for none), which gets a verifier.
void SetProgramPassword(Protection& p, const QByteArray& password);
// A password is set and only the older check vouches for it: setting it again gives the stronger check.
bool OlderCheckOnly(const Protection& p);
// What to tell the user then, in one line.
QByteArray OlderCheckAdvice();

// Makes the verifier of the current program password unless the one at hand is of it or the password is not
// trusted; the writers use it.
void UpdateVerifier(Protection& p);
// What the settings writer stores under "Verificador"; empty for nothing.
QByteArray VerifierToWrite(const Protection& p);
