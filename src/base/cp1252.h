#pragma once

#include <QByteArray>
#include <QString>

// The program's 8-bit text is Windows-1252. Qt 6 has no dependable codec for it, so this is a fixed table.
namespace Cp1252 {

QString toUnicode(const QByteArray& bytes);
// Characters outside the code page become "?".
QByteArray fromUnicode(const QString& text);
QChar toUnicode(unsigned char byte);

} // namespace Cp1252

// A UTF-8 source literal as Windows-1252 bytes.
inline QByteArray W(const char* utf8) {
    return Cp1252::fromUnicode(QString::fromUtf8(utf8));
}
