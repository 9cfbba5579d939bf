#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// The proxy the system is set to use for plain HTTP, as host and port texts for the proxy fields.
struct SystemProxy {
    QByteArray host;
    QByteArray port;
    bool enabled = false; // false: no usable proxy; host and port are then empty
};

// One proxy setting: "host:port", a URL such as "http://user:pass@host:port/", or a per-protocol list
// "http=host:port;https=host:port" (its "http=" entry is used). A missing host, or a port that is not a number from
// 1 to 65535, gives no proxy.
SystemProxy ParseProxyValue(const QByteArray& value);

// http_proxy, or HTTP_PROXY when that is unset or empty.
SystemProxy ReadSystemProxy(const QProcessEnvironment& env);
