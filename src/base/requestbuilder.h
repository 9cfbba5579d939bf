#pragma once

#include "smsobject.h"

#include <QByteArray>

struct ProxySettings {
    bool enabled = false;
    QByteArray host;
    QByteArray port;
    QByteArray login;
    QByteArray password;
};

// Where the TCP client connects for the request just built.
struct TcpTarget {
    QByteArray host;
    int port = 0;
};

enum class BuildStatus { Ok, ProxyNotConfigured };

// Composes the request text of a record into rec.BuiltText and chooses the connection target: the service itself,
// or the proxy with an absolute target (a path that is already a full address stays as it is). A proxy without host
// or with a port outside 1..65535 is not configured; then nothing changes.
BuildStatus BuildRequest(SmsObject& rec, const ProxySettings& proxy, TcpTarget& target);

// The multipart boundary every multipart body uses.
inline constexpr char kMultipartBoundary[] = "---------------------------265001916915724";

// 3 to 6 pronounceable lower-case letters, from the program's one random generator.
QByteArray RandomWord();
