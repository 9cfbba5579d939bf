#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file through a temporary file in the same folder that is flushed to disk and renamed over the target,
// so a reader sees either the old or the new content. With ownerOnly the result is readable and writable by its
// owner only (0600), also when an existing file is replaced. Returns false on any failure; the old file is then
// left as it was.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly);

// Copies `from` over `to` the same way (for backups). Returns false when `from` cannot be read.
bool CopyFileReplacing(const QString& from, const QString& to, bool ownerOnly);

// Reads a whole file. A missing file is not an error: it gives Missing and no bytes.
enum class FileRead { Read, Missing, Unreadable };
FileRead ReadWholeFile(const QString& path, QByteArray& bytes);
