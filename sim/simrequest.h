#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// One HTTP request as it arrived at the simulator.
struct SimRequest {
    QByteArray raw; // header block and body, byte for byte
    QByteArray method;
    QByteArray target;  // as sent: "/path?query" or "http://host/path?query"
    QByteArray path;    // "/path", also for a proxy-form target
    QByteArray query;   // after "?", without it
    QByteArray version; // "HTTP/1.0"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray host; // lower case, without ":port"
    QByteArray body;

    // First header of that name (any case), trimmed; empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // A cookie from the Cookie header(s); empty when absent.
    QByteArray cookie(const QByteArray& name) const;
    // A field of the URL-encoded body, decoded; the first one of that name wins.
    QByteArray formValue(const QByteArray& name) const;
    bool hasFormValue(const QByteArray& name) const;
    // A field of the query string, decoded.
    QByteArray queryValue(const QByteArray& name) const;

    // "+" becomes a blank, "%XX" the byte; a "%" not followed by two hex digits stays as it is.
    static QByteArray decodeFormComponent(const QByteArray& text);
    // Name/value pairs of "a=1&b=2", decoded, in order.
    static QList<QPair<QByteArray, QByteArray>> parseForm(const QByteArray& text);
};
