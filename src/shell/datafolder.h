#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Where the program keeps its files: TARVELO_DIR when set; otherwise the executable's folder when the program runs
// where it was built and the folder is writable; otherwise (installed, see IsInstalled, or not writable)
// $XDG_DATA_HOME/tarvelo (or ~/.local/share/tarvelo). The folder is created when missing.
QString ResolveDataFolder(const QProcessEnvironment& env, const QString& executableDir);

// Why the folder cannot hold the program's files ("... es un archivo, no una carpeta"), as one message naming the
// folder; empty when it can.
QString DataFolderProblem(const QString& dataDir);

// Removes the temporary files an interrupted save left beside the program's files ("config.ini.AbC123"). Only
// while holding the folder's lock, so that no save of another run is under way. Returns the names removed.
QStringList RemoveLeftoverSaves(const QString& dataDir);
