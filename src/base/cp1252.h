#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's 8-bit text is Windows-1252. Qt 6 has no dependable codec for it, so this is a fixed table.
namespace Cp1252 {

QString toUnicode(const QByteArray& bytes);
// Characters outside the code page become "?".
QByteArray fromUnicode(const QString& text);
QChar toUnicode(unsigned char byte);
// The characters of text that the code page cannot hold, each once, in order of appearance (a surrogate pair is
// one character).
QStringList unrepresentable(const QString& text);

} // namespace Cp1252

// A UTF-8 source literal as Windows-1252 bytes.
inline QByteArray W(const char* utf8) {
    return Cp1252::fromUnicode(QString::fromUtf8(utf8));
}
