#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where the program keeps its files: TARVELO_DIR when set; otherwise the executable's folder when it is
// writable; otherwise $XDG_DATA_HOME/tarvelo (or ~/.local/share/tarvelo). The folder is created when missing.
QString ResolveDataFolder(const QProcessEnvironment& env, const QString& executableDir);
