#include "systemproxy.h"

#include "engine/cp1252.h"

namespace {

// The value of the "http=" entry of a per-protocol list; the value itself when it is not such a list.
QByteArray httpEntry(const QByteArray& value) {
    if (!value.contains('='))
        return value;
    for (const QByteArray& part : value.split(';')) {
        const QByteArray entry = part.trimmed();
        const int eq = entry.indexOf('=');
        if (eq > 0 && entry.left(eq).trimmed().toLower() == "http")
            return entry.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

SystemProxy ParseProxyValue(const QByteArray& value) {
    QByteArray rest = httpEntry(value.trimmed());

    const int scheme = rest.indexOf("://");
    if (scheme >= 0)
        rest = rest.mid(scheme + 3);
    const int slash = rest.indexOf('/');
    if (slash >= 0)
        rest = rest.left(slash);
    // Credentials are kept in their own fields, never taken from here.
    const int at = rest.lastIndexOf('@');
    if (at >= 0)
        rest = rest.mid(at + 1);

    QByteArray host;
    QByteArray port;
    if (rest.startsWith('[')) { // an IPv6 address
        const int close = rest.indexOf(']');
        if (close < 0 || rest.mid(close + 1, 1) != ":")
            return {};
        host = rest.mid(1, close - 1);
        port = rest.mid(close + 2);
    } else {
        const int colon = rest.indexOf(':');
        if (colon < 0)
            return {};
        host = rest.left(colon);
        port = rest.mid(colon + 1);
    }
    host = host.trimmed();
    port = port.trimmed();

    bool ok = false;
    const int number = port.toInt(&ok);
    if (host.isEmpty() || !ok || number < 1 || number > 65535 || port.startsWith('+'))
        return {};
    return {host, QByteArray::number(number), true};
}

SystemProxy ReadSystemProxy(const QProcessEnvironment& env) {
    QByteArray value = Cp1252::fromUnicode(env.value(QStringLiteral("http_proxy")));
    if (value.trimmed().isEmpty())
        value = Cp1252::fromUnicode(env.value(QStringLiteral("HTTP_PROXY")));
    return ParseProxyValue(value);
}
