#include "systemproxy.h"

#include "base/cp1252.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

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

// Drops a scheme, a path and credentials: credentials are kept in their own fields, never taken from here.
QByteArray stripAddress(QByteArray rest) {
    const int scheme = rest.indexOf("://");
    if (scheme >= 0)
        rest = rest.mid(scheme + 3);
    const int slash = rest.indexOf('/');
    if (slash >= 0)
        rest = rest.left(slash);
    const int at = rest.lastIndexOf('@');
    if (at >= 0)
        rest = rest.mid(at + 1);
    return rest.trimmed();
}

SystemProxy validated(QByteArray host, QByteArray port) {
    host = host.trimmed();
    port = port.trimmed();
    bool ok = false;
    const int number = port.toInt(&ok);
    if (host.isEmpty() || !ok || number < 1 || number > 65535 || port.startsWith('+'))
        return {};
    return {host, QByteArray::number(number), true};
}

// A host given apart from its port; it may still carry a scheme, credentials or IPv6 brackets.
SystemProxy fromHostAndPort(const QByteArray& hostText, const QByteArray& port) {
    QByteArray host = stripAddress(hostText.trimmed());
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    return validated(host, port);
}

QByteArray fromUtf8(const QByteArray& utf8) {
    return Cp1252::fromUnicode(QString::fromUtf8(utf8));
}

// KDE writes "http://host port"; older versions wrote "http://host:port".
SystemProxy parseKdeValue(const QByteArray& value) {
    const QByteArray v = value.simplified();
    const int blank = v.lastIndexOf(' ');
    if (blank > 0)
        return fromHostAndPort(v.left(blank), v.mid(blank + 1));
    return ParseProxyValue(v);
}

// A value as gsettings prints it: a quoted string ('text', with backslash escapes) or a number, possibly after
// its type ("uint32 8080").
QByteArray gvariantText(const QByteArray& output) {
    const QByteArray v = output.trimmed();
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front()) {
        QByteArray out;
        for (int i = 1; i < v.size() - 1; ++i) {
            if (v.at(i) == '\\' && i + 1 < v.size() - 1)
                ++i;
            out.append(v.at(i));
        }
        return out;
    }
    const int blank = v.lastIndexOf(' ');
    return blank >= 0 ? v.mid(blank + 1) : v;
}

} // namespace

SystemProxy ParseProxyValue(const QByteArray& value) {
    const QByteArray rest = stripAddress(httpEntry(value.trimmed()));
    if (rest.startsWith('[')) { // an IPv6 address
        const int close = rest.indexOf(']');
        if (close < 0 || rest.mid(close + 1, 1) != ":")
            return {};
        return validated(rest.mid(1, close - 1), rest.mid(close + 2));
    }
    const int colon = rest.indexOf(':');
    if (colon < 0)
        return {};
    return validated(rest.left(colon), rest.mid(colon + 1));
}

std::optional<QByteArray> RunCommand(const QString& program, const QStringList& arguments) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(path, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(1000))
        return std::nullopt;
    // The user is waiting on a button; a desktop service that hangs must not hang the program.
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

std::optional<SystemProxy> ReadKdeProxy(const QString& configDir) {
    if (configDir.isEmpty())
        return std::nullopt;
    QFile file(QDir(configDir).filePath(QStringLiteral("kioslaverc")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();

    bool inGroup = false;
    QByteArray type;
    QByteArray http;
    for (QByteArray line : content.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // A group header may carry flags after it, as in "[Proxy Settings][$i]".
            inGroup = line.startsWith("[Proxy Settings]");
            continue;
        }
        const int eq = line.indexOf('=');
        if (!inGroup || eq <= 0)
            continue;
        QByteArray key = line.left(eq).trimmed();
        const int bracket = key.indexOf('[');
        if (bracket >= 0) {
            if (key.mid(bracket + 1, 1) != "$")
                continue; // a translated entry
            key = key.left(bracket).trimmed();
        }
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key == "ProxyType")
            type = value;
        else if (key == "httpProxy")
            http = value;
    }
    // 1 is the manual setting; the others are none, a script, discovery, or the environment (read before this).
    if (type != "1")
        return std::nullopt;
    return parseKdeValue(fromUtf8(http));
}

std::optional<SystemProxy> ReadGnomeProxy(const CommandRunner& run) {
    if (!run)
        return std::nullopt;
    const QString program = QStringLiteral("gsettings");
    const QString get = QStringLiteral("get");
    const QString proxy = QStringLiteral("org.gnome.system.proxy");
    const QString http = QStringLiteral("org.gnome.system.proxy.http");
    const std::optional<QByteArray> mode = run(program, {get, proxy, QStringLiteral("mode")});
    if (!mode || gvariantText(*mode) != "manual")
        return std::nullopt;
    const std::optional<QByteArray> host = run(program, {get, http, QStringLiteral("host")});
    const std::optional<QByteArray> port = run(program, {get, http, QStringLiteral("port")});
    if (!host || !port)
        return SystemProxy();
    return fromHostAndPort(fromUtf8(gvariantText(*host)), gvariantText(*port));
}

SystemProxy ReadSystemProxy(const QProcessEnvironment& env, const QString& homeDir, const CommandRunner& run) {
    QByteArray value = Cp1252::fromUnicode(env.value(QStringLiteral("http_proxy")));
    if (value.trimmed().isEmpty())
        value = Cp1252::fromUnicode(env.value(QStringLiteral("HTTP_PROXY")));
    if (!value.trimmed().isEmpty())
        return ParseProxyValue(value);

    // KDE only honours an absolute XDG_CONFIG_HOME.
    QString configDir = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (configDir.isEmpty() || QDir::isRelativePath(configDir))
        configDir = homeDir.isEmpty() ? QString() : QDir(homeDir).filePath(QStringLiteral(".config"));
    if (const std::optional<SystemProxy> kde = ReadKdeProxy(configDir))
        return *kde;
    if (const std::optional<SystemProxy> gnome = ReadGnomeProxy(run))
        return *gnome;
    return {};
}
