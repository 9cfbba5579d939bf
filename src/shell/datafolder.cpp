#include "datafolder.h"

#include "installation.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// Every file the program replaces through a temporary file; a file added later joins this list.
const char* const kSavedFiles[] = {"config.ini", "ConfigBackup.ini", "Abreviaturas.ini", "AbreviaturasBackup.ini",
                                   "Agenda.ini", "Grupos.ini",       "log.log",          "logbackup.log"};

// A save's temporary name: the file's name, a dot and six letters or digits.
bool isLeftoverOf(const QString& candidate, const QString& base) {
    if (candidate.size() != base.size() + 7 || !candidate.startsWith(base) || candidate.at(base.size()) != u'.')
        return false;
    for (qsizetype i = base.size() + 1; i < candidate.size(); ++i) {
        const char16_t c = candidate.at(i).unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    }
    return true;
}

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
    QStringList removed;
    QDir dir(dataDir);
    // One listing of the folder: this runs at every start.
    for (const QString& candidate : dir.entryList(QDir::Files | QDir::Hidden)) {
        for (const char* name : kSavedFiles) {
            if (isLeftoverOf(candidate, QString::fromLatin1(name)) && dir.remove(candidate)) {
                removed << candidate;
                break;
            }
        }
    }
    return removed;
}
