#pragma once

#include "addressbook/agenda.h"
#include "addressbook/groups.h"
#include "protection/passwordcheck.h"
#include "sendlog/sendlogmodel.h"
#include "settings/settingsfile.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class PasswordKeeper;
class SmsEngine;

// One run's life around the engine, shared by the window and the command-line tool: the password check and the
// loading at start, the saving at exit.
class Session {
public:
    // Points the engine at the data folder and reads servidores.ini.
    Session(const QString& dataDir, SmsEngine& engine);
    ~Session();
    // Where the account and proxy passwords live (the settings file or the desktop keyring); the engine asks it
    // for them before a service starts.
    PasswordKeeper& passwords() { return *m_passwords; }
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

    // Stage 2, once access is granted: the settings, the abbreviation list and the send log into the engine's
    // profile, which is then applied. screen and window centre a window that was never placed.
    void load(QSize screen, QSize window);
    bool loaded() const { return m_loaded; }
    // What to tell the user when log.log could not be read at load; empty when it could.
    const QString& logMessage() const { return m_logMessage; }

    // The exit save (only when access was granted and the profile was loaded). Returns the names of the files
    // that could not be written; empty when everything was saved. Changed writes only the files whose content
    // the run changed (the command-line tool), Always writes them all, as the window's exit does.
    enum class SaveWhen { Always, Changed };
    QStringList save(SaveWhen when = SaveWhen::Always);

    // The address book of the data folder, "Agenda.ini": read by load(), written by save() and saveAgenda().
    QString agendaPath() const;
    // Writes the book as at exit; false when it could not be written or is kept.
    bool saveAgenda();
    // The book at start could not be read (damaged, or enciphered under another password): the file is left as
    // it is until the user opens it successfully.
    bool agendaKept() const { return m_agendaKept; }
    // Reads a book the user chose into the profile's rows. interactive: asks once for the password of an
    // enciphered book and reports a failure, through the frontend.
    bool LeerAgenda(const QString& path, bool interactive);
    // Writes the book to a file the user chose; reports a failure through the frontend.
    bool GuardarAgenda(const QString& path);

    // The groups beside the book, "Grupos.ini": read by load() with the program password, written by save() and
    // saveGroups(), enciphered when the book is.
    QString groupsPath() const;
    // Writes the groups as at exit; false when they could not be written or are kept.
    bool saveGroups();
    // The groups file at start could not be read (damaged, or enciphered under another password): it is left as
    // it is, and the groups are not to be changed in this run.
    bool groupsKept() const { return m_groupsKept; }
    // What to tell the user then; empty when the file was read or is missing.
    const QString& groupsMessage() const { return m_groupsMessage; }

private:
    QString m_dataDir;
    SmsEngine& m_engine;
    Protection m_protection;
    QByteArray m_skin;
    bool m_loaded = false;
    SettingsReadResult m_read;
    bool m_abbreviationsLoadFailed = false;
    QList<QByteArray> m_abbreviationsAtStart;
    QString m_logMessage;
    bool m_agendaKept = false;
    bool m_groupsKept = false;
    QString m_groupsMessage;
    QStringList m_problems;
    // What the address book and the log held after loading: a run that changed nothing writes nothing.
    AgendaRows m_agendaAtStart;
    bool m_encryptAgendaAtStart = false;
    GroupList m_groupsAtStart;
    QList<LogRow> m_logAtStart;
    bool m_encryptLogAtStart = false;
    Protection m_protectionOnDisk; // what config.ini and the other files were last written with
    std::unique_ptr<PasswordKeeper> m_passwords;
};
