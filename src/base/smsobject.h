#pragma once

#include <QByteArray>

// The HTTP request record of one exchange partner. Records are not reset between sends: every step sets each field
// its request depends on.
struct SmsObject {
    QByteArray Method;  // "GET " or "POST "
    QByteArray Version; // " HTTP/1.0" or " HTTP/1.1"
    QByteArray Path;
    QByteArray HostHeader;
    int Port = 0;
    QByteArray ConnectHost;
    QByteArray Cookie;
    QByteArray Referer;
    QByteArray Body;
    QByteArray BuiltText;
    QByteArray ExtraHeader;
    bool Multipart = false;
};
