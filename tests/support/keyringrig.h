#pragma once

// For tests run by keyringsession.sh: the private session's keyring, looked at and changed the way a person or
// another program would (secret-tool, the Secret Service on D-Bus), behind the program's back.

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace KeyringRig {

inline const QString kSecrets = QStringLiteral("org.freedesktop.secrets");

// The daemon the wrapper started answers on the session bus.
inline bool secretServiceRunning() {
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(kSecrets).value();
}

struct Tool {
    int exitCode = -1;
    QByteArray out;
};
inline Tool secretTool(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral("secret-tool"), args);
    Tool t;
    if (!p.waitForStarted())
        return t;
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    t.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    t.out = p.readAllStandardOutput();
    return t;
}

// The secret of the entry found by its key (its "user" attribute), as secret-tool prints it; found tells whether
// there is one.
inline QByteArray lookup(const QString& key, bool* found = nullptr) {
    const Tool t = secretTool({QStringLiteral("lookup"), QStringLiteral("user"), key});
    if (found)
        *found = t.exitCode == 0;
    return t.out;
}

// The labels of every entry with this key.
inline QStringList labels(const QString& key) {
    const Tool t = secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("user"), key});
    QStringList found;
    for (const QByteArray& line : t.out.split('\n')) {
        if (line.startsWith("label = "))
            found << QString::fromUtf8(line.mid(8));
    }
    return found;
}

// Every entry the program wrote (all carry QtKeychain's schema), with their keys.
inline QStringList allKeys() {
    const Tool t = secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("xdg:schema"),
                               QStringLiteral("org.qt.keychain")});
    QStringList keys;
    for (const QByteArray& line : t.out.split('\n')) {
        if (line.startsWith("attribute.user = "))
            keys << QString::fromUtf8(line.mid(17));
    }
    return keys;
}

// Deletes the entries of a key, as a person would in the keyring's own tool.
inline bool clear(const QString& key) {
    return secretTool({QStringLiteral("clear"), QStringLiteral("user"), key}).exitCode == 0;
}

inline QDBusMessage callService(const QString& path, const QString& interface, const QString& method,
                                const QList<QVariant>& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(kSecrets, path, interface, method);
    call.setArguments(args);
    return QDBusConnection::sessionBus().call(call);
}

inline QDBusObjectPath defaultCollection() {
    const QDBusMessage reply =
        callService(QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
                    QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    return reply.type() == QDBusMessage::ReplyMessage ? qvariant_cast<QDBusObjectPath>(reply.arguments().value(0))
                                                      : QDBusObjectPath();
}

inline bool isLocked() {
    const QDBusMessage reply = callService(
        defaultCollection().path(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
        {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")});
    return reply.type() == QDBusMessage::ReplyMessage &&
           qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().toBool();
}

// Locks the test keyring, as the desktop does after a while or at the screen lock. The session has no prompter,
// so nothing unlocks it again but unlock().
inline bool lock() {
    const QDBusMessage reply =
        callService(QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
                    QStringLiteral("Lock"), {QVariant::fromValue(QList<QDBusObjectPath>{defaultCollection()})});
    return reply.type() == QDBusMessage::ReplyMessage && isLocked();
}

// Unlocks it with its password through the daemon's own interface (the one its unlock prompt uses).
inline bool unlock() {
    const QDBusMessage session = callService(
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("OpenSession"), {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    if (session.type() != QDBusMessage::ReplyMessage)
        return false;
    QDBusArgument secret;
    secret.beginStructure();
    secret << qvariant_cast<QDBusObjectPath>(session.arguments().value(1)) << QByteArray()
           << qgetenv("TARVELO_TEST_KEYRING_PASSWORD") << QStringLiteral("text/plain");
    secret.endStructure();
    const QDBusMessage reply = callService(QStringLiteral("/org/freedesktop/secrets"),
                                           QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                                           QStringLiteral("UnlockWithMasterPassword"),
                                           {QVariant::fromValue(defaultCollection()), QVariant::fromValue(secret)});
    return reply.type() == QDBusMessage::ReplyMessage && !isLocked();
}

} // namespace KeyringRig
