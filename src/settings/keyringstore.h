#pragma once

#include "settings/passwordstore.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

struct Profile;

// The desktop keyring (the Secret Service of GNOME Keyring or KWallet) through QtKeychain's asynchronous jobs: one
// entry per service and account, one for the proxy, each found by the data folder's id with the service and account
// ("<id>/MGM/1", "<id>/Proxy") and labelled for a person looking at the keyring ("Tarvelo: MGM, cuenta 1 (demo)").
// A locked keyring is unlocked the desktop's way when an entry is read or written; nothing here waits for it.
class KeyringStore : public QObject, public PasswordStore {
    Q_OBJECT
public:
    explicit KeyringStore(const Profile& profile, QObject* parent = nullptr);

    // The id the entries are kept under: the one set here, else the profile's.
    void setFolderId(const QByteArray& id) { m_folderId = id; }
    QByteArray folderId() const;

    void read(const PasswordSlot& slot, Reply reply) override;
    void write(const PasswordSlot& slot, const QByteArray& password, Reply reply) override;
    void remove(const PasswordSlot& slot, Reply reply) override;

    QString entryKey(const PasswordSlot& slot) const;
    QString label(const PasswordSlot& slot) const;
    // "MGM, cuenta 1 (demo)" or "proxy (usuario)", as messages name a password (Windows-1252).
    QByteArray describe(const PasswordSlot& slot) const;
    // "la contraseña de MGM, cuenta 1 (demo)", "la contraseña del proxy (usuario)".
    QByteArray passwordOf(const PasswordSlot& slot) const;

private:
    // What a search of the Secret Service by entry key found: the labels of the unlocked entries, and whether a
    // locked one is there. answered is false without a Secret Service (KWallet's own interface, or none).
    struct Found {
        bool answered = false;
        bool locked = false;
        QStringList labels;
    };
    void readEntry(const QString& label, const QString& key, Reply reply);
    void answerLater(const Reply& reply, Result result, const QByteArray& password);
    void findByKey(const QString& key, std::function<void(const Found&)> done);
    void collectLabels(QStringList paths, Found found, std::function<void(const Found&)> done);
    // Deletes the entries of key under every label but keep (all of them when keep is empty).
    void removeOthers(const QString& key, const QString& keep, std::function<void(const Found&)> done);
    void deleteEach(const QString& key, QStringList labels, std::function<void()> done);

    const Profile& m_profile;
    QByteArray m_folderId;
};
