#pragma once

#include <QByteArray>

// The HTTP request record of a service, also holding the service's own state between the steps of a send.
// Records are not reset between sends: every step sets each field its request depends on.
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
    QByteArray Slot1, Slot2, Slot3, Slot4, Slot5, Slot6, Slot7, Slot8, Slot9, Slot10, Slot11;
    int Counter1 = 0;
    int Counter2 = 0;
    bool Multipart = false;
    bool KeepAlive = false;
};
