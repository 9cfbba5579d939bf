#include "atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// QSaveFile keeps the permissions of a file it replaces and creates new ones by the umask; narrow the temporary
// file before any byte of content is written to it.
bool openTarget(QSaveFile& out, bool ownerOnly) {
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (ownerOnly && !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        out.cancelWriting();
        return false;
    }
    return true;
}

// QSaveFile::commit() renames even when flushing its buffer failed (a full disk, a file size limit), which would
// put a cut file in place of a whole one; flush first and give up on any error.
bool commitWhole(QSaveFile& out) {
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool writeAll(QSaveFile& out, const char* data, qint64 size) {
    while (size > 0) {
        const qint64 written = out.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly) {
    QSaveFile out(path);
    if (!openTarget(out, ownerOnly))
        return false;
    if (!writeAll(out, bytes.constData(), bytes.size())) {
        out.cancelWriting();
        return false;
    }
    // Flushes, syncs to disk and renames over the target.
    return commitWhole(out);
}

bool CopyFileReplacing(const QString& from, const QString& to, bool ownerOnly) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(to);
    if (!openTarget(out, ownerOnly))
        return false;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0 || !writeAll(out, buffer.constData(), got)) {
            out.cancelWriting();
            return false;
        }
        if (got == 0)
            break;
    }
    return commitWhole(out);
}

FileRead ReadWholeFile(const QString& path, QByteArray& bytes) {
    bytes.clear();
    if (!QFileInfo::exists(path))
        return FileRead::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileRead::Unreadable;
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return FileRead::Unreadable;
    }
    return FileRead::Read;
}
