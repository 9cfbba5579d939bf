#pragma once

#include <QByteArray>

// The program's reversible cipher for stored data (byte form for files, numeric form for settings values).
namespace Criptografia {

int KeySum(const QByteArray& key);
QByteArray EncryptBytes(const QByteArray& s, const QByteArray& key);
QByteArray DecryptBytes(const QByteArray& s, const QByteArray& key);
QByteArray EncryptNumeric(const QByteArray& s, bool on, const QByteArray& key);
QByteArray DecryptNumeric(const QByteArray& s, bool on, const QByteArray& key);
// cipherVersion 2 = numeric form; any other value = the older form that can only be deciphered.
QByteArray DecryptByVersion(const QByteArray& s, bool on, const QByteArray& key, int cipherVersion);

} // namespace Criptografia
