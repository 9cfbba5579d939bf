#include "datafolder.h"

#include "installation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {

// Every file the program replaces through a temporary file; a file added later joins this list.
const char* const kSavedFiles[] = {"config.ini", "ConfigBackup.ini", "Abreviaturas.ini", "AbreviaturasBackup.ini",
                                   "Agenda.ini", "log.log",          "logbackup.log"};

} // namespace

QString ResolveDataFolder(const QProcessEnvironment& env, const QString& executableDir) {
    QString dir = env.value(QStringLiteral("TARVELO_DIR"));
    if (dir.isEmpty()) {
        const QFileInfo exe(executableDir);
        // An installed program never writes beside itself, not even as root, who could.
        if (!executableDir.isEmpty() && !IsInstalled(executableDir) && exe.isDir() && exe.isWritable()) {
            dir = executableDir;
        } else {
            QString base = env.value(QStringLiteral("XDG_DATA_HOME"));
            if (base.isEmpty())
                base =
                    QDir(env.value(QStringLiteral("HOME"), QDir::homePath())).filePath(QStringLiteral(".local/share"));
            dir = QDir(base).filePath(QStringLiteral("tarvelo"));
        }
    }
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QString DataFolderProblem(const QString& dataDir) {
    const QFileInfo info(dataDir);
    QString problem;
    if (info.exists() && !info.isDir()) {
        problem = QStringLiteral("es un archivo, no una carpeta");
    } else if (!info.exists()) {
        problem = QStringLiteral("no existe y no se puede crear");
    } else {
        // The permission bits do not tell (root, read-only mounts): try it.
        QTemporaryFile probe(QDir(dataDir).filePath(QStringLiteral("tarvelo-prueba-XXXXXX")));
        if (!probe.open())
            problem = QStringLiteral("no se puede escribir en ella");
    }
    if (problem.isEmpty())
        return {};
    return QStringLiteral("No se puede usar la carpeta de datos %1: %2")
        .arg(QDir::toNativeSeparators(dataDir), problem);
}

QStringList RemoveLeftoverSaves(const QString& dataDir) {
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    QStringList removed;
    QDir dir(dataDir);
    for (const char* name : kSavedFiles) {
        const QString base = QString::fromLatin1(name);
        const QStringList candidates = dir.entryList({base + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
        for (const QString& candidate : candidates) {
            if (candidate.startsWith(base) && suffix.match(candidate.mid(base.size())).hasMatch() &&
                dir.remove(candidate))
                removed << candidate;
        }
    }
    return removed;
}
