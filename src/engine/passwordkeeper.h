#pragma once

#include "passwordmove.h"
#include "passwordprovider.h"

#include "settings/filepasswordstore.h"
#include "settings/keyringstore.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class SmsEngine;

// Where the account and proxy passwords of a run live, the settings file or the desktop keyring, and everything
// that reads or writes them there: the passwords a send needs, the account editor's changes, an account set from
// the command line and the moves between the two stores. With the keyring option off it leaves everything to the
// settings file, as it always was.
class PasswordKeeper : public QObject, public PasswordProvider {
    Q_OBJECT
public:
    using Outcome = PasswordMove::Outcome;
    using Finished = PasswordMove::Finished;

    PasswordKeeper(SmsEngine& engine, const QString& dataDir, const Protection& protection,
                   PasswordMove::SettingsFile settings);
    ~PasswordKeeper() override;

    bool keyringOn() const;

    // The engine asks before a service starts. A password typed since it was last in the keyring is used as typed
    // and stored there; a missing one is read from the keyring. A password that is not there is reported for its
    // account and the editor opened, so it can be typed again.
    void fetch(const QString& service, int account, std::function<void(bool ready)> done) override;

    // A password changed in the profile (the account editor): with the option on it goes to the keyring, and the
    // settings file keeps it until it was read back from there. An emptied field leaves the keyring's as it is.
    void passwordChanged(const PasswordSlot& slot);

    // Sets an account's user name and password where the passwords live (the command line). With the option off the
    // profile holds them for the next save; with it on they are in the keyring before done is called.
    void setAccount(int row, int column, const QByteArray& user, const QByteArray& password, Finished done);

    // Before the settings file is written: a password that changed in the profile without being stored in the
    // keyring (the proxy's field) is written to the settings file rather than lost.
    void reconcile();

    // The moves; done gets the outcome and what to tell the person. One at a time.
    void moveToKeyring(Finished done);
    void moveToFile(Finished done);
    bool moving() const { return m_move != nullptr; }
    // Told each step of a move as it is done.
    std::function<void(const QByteArray& step)> onStep;

private:
    void fetchNext(std::vector<PasswordSlot> slots, std::function<void(bool)> done);
    void startMove(PasswordMove::Direction direction, Finished done);
    // What a keyring failure means for a password read for a send, typed in the editor (the settings file keeps
    // it) or set from the command line (not stored).
    enum class Use { Reading, Keeping, Setting };
    void storeInKeyring(const PasswordSlot& slot, const QByteArray& value, Use use, Finished done);
    QByteArray keyringProblem(PasswordStore::Result result, const PasswordSlot& slot, Use use) const;
    bool held(const PasswordSlot& slot) const;
    void setHeld(const PasswordSlot& slot, bool inKeyring);

    SmsEngine& m_engine;
    Profile& m_profile;
    QString m_dataDir;
    const Protection& m_protection;
    PasswordMove::SettingsFile m_settings;
    FilePasswordStore m_file;
    KeyringStore m_keyring;
    PasswordMove::Known m_known;
    PasswordMove::Known m_writing; // passwords on their way into the keyring
    PasswordMove* m_move = nullptr;
    bool m_toldUnavailable = false;
};
