#pragma once

#include <QString>

// Where the program stands on disk. Installed (`cmake --install`, the Debian package) it is <prefix>/bin/tarvelo
// with its plugins in the private folder <prefix>/lib/<multiarch>/tarvelo (the build chooses the folder); run from
// the build tree, the plugins lie beside it. Every answer is derived from the executable's folder, never from the
// current directory.

// <exe dir>/../lib/<multiarch>/tarvelo, whether it exists or not.
QString PrivateLibraryFolder(const QString& executableDir);

// Installed: the executable sits in a folder named "bin" with the private folder beside it. An installed program
// keeps no files beside itself, whoever runs it and whether or not the folder is writable.
bool IsInstalled(const QString& executableDir);

// Where the plugins are: the private folder when installed, otherwise the executable's own folder.
QString PluginFolder(const QString& executableDir);

// The file that only the package writes into the private folder; `cmake --install` leaves it out.
QString PackageMarkerPath(const QString& executableDir);

// Installed by a package: the package manager owns the program file and brings its updates.
bool InstalledByPackage(const QString& executableDir);
