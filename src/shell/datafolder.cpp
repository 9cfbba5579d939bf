#include "datafolder.h"

#include <QDir>
#include <QFileInfo>

QString ResolveDataFolder(const QProcessEnvironment& env, const QString& executableDir) {
    QString dir = env.value(QStringLiteral("TARVELO_DIR"));
    if (dir.isEmpty()) {
        const QFileInfo exe(executableDir);
        if (!executableDir.isEmpty() && exe.isDir() && exe.isWritable()) {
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
