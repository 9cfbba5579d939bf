#pragma once

#include "cliargs.h"
#include "terminalfrontend.h"

#include "engine/session.h"
#include "engine/smsengine.h"
#include "shell/instancelock.h"

#include <QString>
#include <QStringList>
#include <memory>

// One run of the tool on a data folder, shared by the commands: the engine with the terminal frontend, the
// folder's files, the lock while the run may write, the program password.
class CliRun {
public:
    // frontend: the terminal, or a variant of it; followStatus prints the status texts as they change.
    CliRun(const QString& dataDir, TerminalFrontend& frontend, bool followStatus);

    SmsEngine& engine() { return m_engine; }
    Session& session() { return m_session; }
    TerminalFrontend& frontend() { return m_frontend; }
    const QString& dataDir() const { return m_dataDir; }

    // Takes the folder for a run that writes: false, with the reason printed, when the program has it open.
    bool lock();
    // The start-up password check and the files, as the window's start does them. False when refused.
    bool open();
    // Saves the files whose content the run changed: ExitNotSaved, with the names printed, when one could not be
    // written; status otherwise.
    int saveChanged(int status);

private:
    QString m_dataDir;
    TerminalFrontend& m_frontend;
    SmsEngine m_engine;
    Session m_session;
    InstanceLock m_lock;
};

// The folder the tool works on: --dir, else where the program keeps its files.
QString CliDataFolder(const CliArgs& args);
QString NativePath(const QString& path);
// The characters of text that Windows-1252 cannot hold, with their code points; empty when there are none.
QString Unsendable(const QString& text);
