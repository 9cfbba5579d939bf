#pragma once

#include "protection/passwordcheck.h"
#include "settings/keyringstore.h"
#include "settings/passwordstore.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

struct Profile;

// The passwords of the profile between the settings file and the desktop keyring, one way, once. A password leaves
// one store only after it was written to the other and read back from it, and the settings file is replaced
// atomically, so a kill at any moment leaves every password in at least one of them:
// - into the keyring: each password is written and read back; only when all of them came back equal, the settings
//   file (and its backup, so that no copy stays in the data folder) is written with the rows' passwords empty;
// - out of it: each password is read; the settings file is written with them and read back; only then are the
//   keyring's entries deleted.
class PasswordMove : public QObject {
    Q_OBJECT
public:
    enum class Direction { ToKeyring, ToFile };
    enum class Outcome { Done, AlreadyThere, Unavailable, Failed };
    using Finished = std::function<void(Outcome outcome, const QByteArray& message)>;
    // The settings file as the exit save would write it now, and whether config.ini may be written at all.
    struct SettingsFile {
        std::function<QByteArray()> bytesNow;
        std::function<bool()> writable;
    };
    // The passwords known to be in the keyring, by slot (row, column); a move keeps it up to date.
    using Known = std::map<std::pair<int, int>, QByteArray>;

    PasswordMove(Direction direction, Profile& profile, const QString& dataDir, const Protection& protection,
                 SettingsFile settings, Known& known, QObject* parent = nullptr);

    // step: each password moved and each file written, as it is done (Windows-1252).
    void start(Finished done, std::function<void(const QByteArray& step)> step = {});
    bool running() const { return m_running; }

private:
    QByteArray& cell(const PasswordSlot& slot);
    void collect();
    void writeNext();
    void commitIn();
    void failIn(Outcome outcome, const QByteArray& message);
    void readNext();
    void commitOut();
    void removeNext();
    bool writeSettings(const QByteArray& bytes);
    bool settingsHold(const std::vector<QByteArray>& values);
    void report(const QByteArray& step);
    void finish(Outcome outcome, const QByteArray& message);
    QByteArray unavailableText(PasswordStore::Result result) const;

    Direction m_direction;
    Profile& m_profile;
    QString m_dataDir;
    const Protection& m_protection;
    SettingsFile m_settings;
    Known& m_known;
    KeyringStore m_keyring;
    Finished m_done;
    std::function<void(const QByteArray&)> m_step;
    bool m_running = false;

    std::vector<PasswordSlot> m_slots;
    std::vector<QByteArray> m_values;
    size_t m_index = 0;
    size_t m_written = 0;      // into the keyring: the entries written so far, removed again when the move fails
    QByteArrayList m_leftOver; // out of it: entries that could not be deleted
};
