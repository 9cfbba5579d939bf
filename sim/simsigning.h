#pragma once

#include <QByteArray>

// Ed25519 signing for the simulated update hosts.

// The Base64 of the Ed25519 signature of data by the private key whose raw 32 bytes privateKeyBase64 holds in
// Base64; empty when the key is not such a key.
QByteArray SignEd25519(const QByteArray& data, const QByteArray& privateKeyBase64);

// The simulator's TEST key (Base64 of the raw 32-byte private key). It is published with the source, so a
// signature made with it proves nothing; its public half is only the default of TARVELO_UPDATE_PUBLIC_KEY, for the
// simulator and the tests. A release build sets its own public key.
QByteArray SimTestPrivateKey();

// data signed with the simulator's test key.
QByteArray SignWithSimKey(const QByteArray& data);
