#pragma once

#include "protection/passwordcheck.h"
#include "settings/settingsfile.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class SmsEngine;

// One run's life around the engine, shared by the window and the command-line tool: the password check and the
// loading at start, the saving at exit.
class Session {
public:
    // Points the engine at the data folder and reads servidores.ini.
    Session(const QString& dataDir, SmsEngine& engine);
    // What is wrong in the files read at start, to be shown then (a port in servidores.ini that is no port).
    const QStringList& startupProblems() const { return m_problems; }

    const QString& dataDir() const { return m_dataDir; }
    Protection& protection() { return m_protection; }
    const Protection& protection() const { return m_protection; }

    // Stage 1: reads the skin and the password keys of config.ini. True when a program password is set and must
    // be asked before anything else is loaded.
    bool begin();
    QByteArray skin() const { return m_skin; }
    // The password prompt's check against config.ini as it is now.
    bool tryPassword(const QByteArray& typed);

    // Stage 2, once access is granted: the settings and the abbreviation list into the engine's profile, which is
    // then applied. screen and window centre a window that was never placed.
    void load(QSize screen, QSize window);
    bool loaded() const { return m_loaded; }

    // The exit save (only when access was granted and the profile was loaded). Returns the names of the files
    // that could not be written; empty when everything was saved. Changed writes only the files whose content
    // the run changed (the command-line tool), Always writes them all, as the window's exit does.
    enum class SaveWhen { Always, Changed };
    QStringList save(SaveWhen when = SaveWhen::Always);

private:
    QString m_dataDir;
    SmsEngine& m_engine;
    Protection m_protection;
    QByteArray m_skin;
    bool m_loaded = false;
    SettingsReadResult m_read;
    bool m_abbreviationsLoadFailed = false;
    QList<QByteArray> m_abbreviationsAtStart;
    QStringList m_problems;
};
