#include "installation.h"

#include <QDir>
#include <QFileInfo>

// Both names come from the build, which installs into the same places.
#ifndef TARVELO_PRIVATE_DIR
#error "TARVELO_PRIVATE_DIR must name the installed plugins' folder below the prefix"
#endif
#ifndef TARVELO_PACKAGE_MARKER
#error "TARVELO_PACKAGE_MARKER must name the file that only the package installs"
#endif

QString PrivateLibraryFolder(const QString& executableDir) {
    return QDir::cleanPath(executableDir + QStringLiteral("/../") + QStringLiteral(TARVELO_PRIVATE_DIR));
}

bool IsInstalled(const QString& executableDir) {
    if (executableDir.isEmpty())
        return false;
    return QDir(executableDir).dirName() == QLatin1String("bin") &&
           QFileInfo(PrivateLibraryFolder(executableDir)).isDir();
}

QString PluginFolder(const QString& executableDir) {
    return IsInstalled(executableDir) ? PrivateLibraryFolder(executableDir) : executableDir;
}

QString PackageMarkerPath(const QString& executableDir) {
    return QDir(PrivateLibraryFolder(executableDir)).filePath(QStringLiteral(TARVELO_PACKAGE_MARKER));
}

bool InstalledByPackage(const QString& executableDir) {
    return IsInstalled(executableDir) && QFileInfo(PackageMarkerPath(executableDir)).isFile();
}
