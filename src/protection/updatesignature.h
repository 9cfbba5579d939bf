#pragma once

#include <QByteArray>

// Ed25519 signatures of the program's updates.

// The raw bytes of a Base64 text, or empty when it is not strict Base64 (blanks and line ends around it are
// allowed, as a signature file ends with one).
QByteArray DecodeBase64Strict(const QByteArray& text);

// True when signatureBase64 is the Base64 of an Ed25519 signature of data by the key whose raw 32 bytes
// publicKeyBase64 holds in Base64. A missing, malformed or wrong signature or key gives false.
bool VerifyUpdateSignature(const QByteArray& data, const QByteArray& signatureBase64,
                           const QByteArray& publicKeyBase64);
