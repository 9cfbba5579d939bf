#include "keyringstore.h"

#include "profile.h"

#include "base/cp1252.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMap>

#include <qt6keychain/keychain.h>

namespace {

using StringMap = QMap<QString, QString>;

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");

PasswordStore::Result resultOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError:
        return PasswordStore::Result::Ok;
    case QKeychain::EntryNotFound:
        return PasswordStore::Result::NotFound;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return PasswordStore::Result::Locked;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        // Also what a session bus without any Secret Service, or one without a keyring to write to, gives.
        return PasswordStore::Result::Unavailable;
    case QKeychain::CouldNotDeleteEntry:
        break;
    }
    return PasswordStore::Result::Failed;
}

// Every job is started without a parent and deletes itself when done: a job deleted while the keyring still works
// on it would be called back after its end. The answer reaches only a store that still exists.
template <class Job> Job* newJob(const QString& label, const QString& key) {
    auto* job = new Job(label);
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a file in the clear instead of the keyring
    job->setKey(key);
    return job;
}

} // namespace

KeyringStore::KeyringStore(const Profile& profile, QObject* parent) : QObject(parent), m_profile(profile) {
    qDBusRegisterMetaType<StringMap>();
}

QByteArray KeyringStore::folderId() const {
    return m_folderId.isEmpty() ? m_profile.keyring.folderId : m_folderId;
}

QString KeyringStore::entryKey(const PasswordSlot& slot) const {
    const QString id = QString::fromLatin1(folderId());
    if (slot.isProxy())
        return id + QStringLiteral("/Proxy");
    return id + QLatin1Char('/') + m_profile.accounts.services().value(slot.row) + QLatin1Char('/') +
           QString::number(slot.column);
}

QByteArray KeyringStore::describe(const PasswordSlot& slot) const {
    const QByteArray user =
        slot.isProxy() ? m_profile.options.ProxyUser : m_profile.accounts.user(slot.row, slot.column);
    const QByteArray what = slot.isProxy() ? QByteArray("proxy")
                                           : m_profile.accounts.services().value(slot.row).toLatin1() + ", cuenta " +
                                                 QByteArray::number(slot.column);
    return user.isEmpty() ? what : what + " (" + user + ')';
}

QByteArray KeyringStore::passwordOf(const PasswordSlot& slot) const {
    return (slot.isProxy() ? W("la contraseña del ") : W("la contraseña de ")) + describe(slot);
}

QString KeyringStore::label(const PasswordSlot& slot) const {
    return QStringLiteral("Tarvelo: ") + Cp1252::toUnicode(describe(slot));
}

void KeyringStore::read(const PasswordSlot& slot, Reply reply) {
    const QString key = entryKey(slot);
    const QString wanted = label(slot);
    readEntry(wanted, key, [this, key, wanted, reply](Result result, const QByteArray& password) {
        if (result != Result::NotFound) {
            reply(result, password);
            return;
        }
        // Not under this label: it names the user at the time of writing, which may have changed since. Or the
        // keyring is locked, where a lookup that could not unlock finds nothing.
        findByKey(key, [this, key, wanted, reply](const Found& found) {
            if (found.locked) {
                reply(Result::Locked, {});
                return;
            }
            for (const QString& other : found.labels) {
                if (other != wanted) {
                    readEntry(other, key, reply);
                    return;
                }
            }
            reply(Result::NotFound, {});
        });
    });
}

void KeyringStore::readEntry(const QString& label, const QString& key, Reply reply) {
    auto* job = newJob<QKeychain::ReadPasswordJob>(label, key);
    connect(job, &QKeychain::Job::finished, this, [this, job, reply](QKeychain::Job*) {
        const Result result = resultOf(job->error());
        answerLater(reply, result, result == Result::Ok ? Cp1252::fromUnicode(job->textData()) : QByteArray());
    });
    job->start();
}

void KeyringStore::answerLater(const Reply& reply, Result result, const QByteArray& password) {
    // The job finishes inside the keyring library's own callback; what the answer starts (a message box, a send)
    // runs from the event loop instead.
    QMetaObject::invokeMethod(
        this, [reply, result, password] { reply(result, password); }, Qt::QueuedConnection);
}

void KeyringStore::write(const PasswordSlot& slot, const QByteArray& password, Reply reply) {
    const QString key = entryKey(slot);
    const QString wanted = label(slot);
    auto* job = newJob<QKeychain::WritePasswordJob>(wanted, key);
    // As text, so that the keyring's own tools show the password as typed.
    job->setTextData(Cp1252::toUnicode(password));
    connect(job, &QKeychain::Job::finished, this, [this, job, key, wanted, password, reply](QKeychain::Job*) {
        const Result result = resultOf(job->error());
        if (result != Result::Ok) {
            answerLater(reply, result, {});
            return;
        }
        // The same account under an older label (another user name) would be a second copy.
        removeOthers(key, wanted, [reply, password](const Found&) { reply(Result::Ok, password); });
    });
    job->start();
}

void KeyringStore::remove(const PasswordSlot& slot, Reply reply) {
    const QString key = entryKey(slot);
    auto* job = newJob<QKeychain::DeletePasswordJob>(label(slot), key);
    connect(job, &QKeychain::Job::finished, this, [this, job, key, reply](QKeychain::Job*) {
        Result result = resultOf(job->error());
        if (result == Result::NotFound)
            result = Result::Ok;
        // A locked keyring may report a deletion it did not do; what is left over tells.
        removeOthers(key, QString(), [reply, result](const Found& found) {
            if (!found.answered)
                reply(result, {});
            else
                reply(found.locked ? Result::Locked : Result::Ok, {});
        });
    });
    job->start();
}

void KeyringStore::removeOthers(const QString& key, const QString& keep, std::function<void(const Found&)> done) {
    findByKey(key, [this, key, keep, done](const Found& found) {
        QStringList others;
        for (const QString& l : found.labels) {
            if (l != keep)
                others << l;
        }
        deleteEach(key, others, [done, found] { done(found); });
    });
}

void KeyringStore::deleteEach(const QString& key, QStringList labels, std::function<void()> done) {
    if (labels.isEmpty()) {
        done();
        return;
    }
    const QString next = labels.takeFirst();
    auto* job = newJob<QKeychain::DeletePasswordJob>(next, key);
    connect(job, &QKeychain::Job::finished, this, [this, key, labels, done](QKeychain::Job*) {
        // Out of the keyring library's callback first, as every answer.
        QMetaObject::invokeMethod(
            this, [this, key, labels, done] { deleteEach(key, labels, done); }, Qt::QueuedConnection);
    });
    job->start();
}

void KeyringStore::findByKey(const QString& key, std::function<void(const Found&)> done) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kSecrets, QStringLiteral("/org/freedesktop/secrets"),
                                       QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    call << QVariant::fromValue(StringMap{{QStringLiteral("user"), key}});
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, done](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> reply = *w;
        Found found;
        if (reply.isError()) {
            done(found);
            return;
        }
        found.answered = true;
        found.locked = !reply.argumentAt<1>().isEmpty();
        QStringList paths;
        for (const QDBusObjectPath& p : reply.argumentAt<0>())
            paths << p.path();
        collectLabels(paths, found, done);
    });
}

void KeyringStore::collectLabels(QStringList paths, Found found, std::function<void(const Found&)> done) {
    if (paths.isEmpty()) {
        done(found);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kSecrets, paths.takeFirst(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.Secret.Item") << QStringLiteral("Attributes");
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, paths, found, done](QDBusPendingCallWatcher* w) mutable {
                w->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *w;
                if (!reply.isError()) {
                    // The label QtKeychain gave the entry is its "server" attribute too.
                    const StringMap attributes = qdbus_cast<StringMap>(reply.value().variant());
                    const QString server = attributes.value(QStringLiteral("server"));
                    if (!server.isEmpty() && !found.labels.contains(server))
                        found.labels << server;
                }
                collectLabels(paths, found, done);
            });
}
