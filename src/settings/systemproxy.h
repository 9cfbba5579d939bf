#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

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

// Runs a program without a shell and gives its standard output; nothing when it is missing, fails, or takes too
// long.
using CommandRunner = std::function<std::optional<QByteArray>(const QString& program, const QStringList& arguments)>;
std::optional<QByteArray> RunCommand(const QString& program, const QStringList& arguments);

// KDE's proxy settings from <configDir>/kioslaverc, when they are set by hand.
std::optional<SystemProxy> ReadKdeProxy(const QString& configDir);
// GNOME's proxy settings through gsettings, when they are set by hand.
std::optional<SystemProxy> ReadGnomeProxy(const CommandRunner& run);

// The first source that is set decides: http_proxy (or HTTP_PROXY when that is unset or empty), then KDE's manual
// proxy (in $XDG_CONFIG_HOME, or <homeDir>/.config), then GNOME's manual proxy. A source that is set but unusable
// gives no proxy.
SystemProxy ReadSystemProxy(const QProcessEnvironment& env, const QString& homeDir = QDir::homePath(),
                            const CommandRunner& run = RunCommand);
