#include "updatehandover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {

// Where the name's stem ends: at the last dot of the file name, unless that dot opens the name (".tarvelo" has no
// extension); otherwise at the end of the path. Dots in folder names never count.
int stemEnd(const QString& path) {
    const int nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > nameStart ? dot : path.size();
}

// The permission bits a copy keeps; the "User" flags describe the current user, not the file.
constexpr QFileDevice::Permissions kModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                               QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

bool copyContent(QFile& in, QFile& out) {
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (qint64 done = 0; done < got;) {
            const qint64 written = out.write(buffer.constData() + done, got - done);
            if (written <= 0)
                return false;
            done += written;
        }
    }
}

} // namespace

QString DownloadedExecutablePath(const QString& executablePath) {
    if (executablePath.isEmpty())
        return QString();
    const int end = stemEnd(executablePath);
    return executablePath.left(end) + QLatin1Char('2') + executablePath.mid(end);
}

QString TargetExecutablePath(const QString& executablePath) {
    const int nameStart = executablePath.lastIndexOf(QLatin1Char('/')) + 1;
    const int end = stemEnd(executablePath);
    // A stem of only "2" would leave no name to go back to.
    if (end - nameStart >= 2 && executablePath.at(end - 1) == QLatin1Char('2'))
        return executablePath.left(end - 1) + executablePath.mid(end);
    return executablePath;
}

bool CopyExecutableOnce(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo targetInfo(target);
    // Same folder as the target, so that the final rename stays on one file system and is atomic.
    QTemporaryFile temp(
        targetInfo.absoluteDir().filePath(QLatin1Char('.') + targetInfo.fileName() + QStringLiteral(".XXXXXX")));
    if (!temp.open())
        return false;
    if (!copyContent(in, temp) || !temp.flush() || ::fsync(temp.handle()) != 0)
        return false;
    // The copy must stay runnable by its owner whatever the source carried.
    const QFileDevice::Permissions mode =
        (in.permissions() & kModeBits) | QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!temp.setPermissions(mode))
        return false;
    // QFile::rename refuses to replace an existing file; rename(2) replaces it in one step.
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    temp.setAutoRemove(false);
    return true;
}

HandOverResult CopyOverTarget(const QString& source, const QString& target, int tries, int pauseMs,
                              const std::function<bool(const QString&, const QString&)>& copyOnce,
                              const std::function<void(int)>& sleep) {
    HandOverResult result;
    while (result.tries < tries) {
        ++result.tries;
        bool ok = false;
        try {
            ok = copyOnce ? copyOnce(source, target) : CopyExecutableOnce(source, target);
        } catch (...) {
            ok = false;
        }
        if (ok) {
            result.copied = true;
            return result;
        }
        // The old process may still hold the file; every failed try waits, the last one included.
        if (pauseMs > 0) {
            if (sleep)
                sleep(pauseMs);
            else
                QThread::msleep(static_cast<unsigned long>(pauseMs));
        }
    }
    return result;
}

HandOverPlan RestartAfterCopy(const QString& target) {
    return {target, {QStringLiteral("/x")}};
}

HandOverPlan StartDownloaded(const QString& executablePath) {
    return {DownloadedExecutablePath(executablePath), {QStringLiteral("/actualizar")}};
}

bool DeleteLeftOverDownload(const QString& executablePath) {
    const QString downloaded = DownloadedExecutablePath(executablePath);
    return !downloaded.isEmpty() && QFile::remove(downloaded);
}

StartMode ParseStartMode(const QStringList& arguments) {
    if (arguments.size() < 2)
        return StartMode::Normal;
    const QString& first = arguments.at(1);
    if (first == QLatin1String("/actualizar"))
        return StartMode::HandOver;
    if (first == QLatin1String("/x"))
        return StartMode::SkipInstanceQuestion;
    return StartMode::Normal;
}

void RunHandOver(const QString& self, const HandOverSteps& steps) {
    const QString target = TargetExecutablePath(self);
    if (!CopyOverTarget(self, target, 10, 500, steps.copyOnce, steps.sleep).copied && steps.reportFailure)
        steps.reportFailure();
    const HandOverPlan plan = RestartAfterCopy(target);
    if (steps.start)
        steps.start(plan.program, plan.arguments);
}

bool AsksAboutSecondInstance(StartMode mode, bool folderInUse) {
    return mode == StartMode::Normal && folderInUse;
}
