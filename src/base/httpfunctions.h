#pragma once

#include <QByteArray>

// Text helpers shared by every service. All texts are Windows-1252 bytes; positions are 1-based, 0 = not found.

int PosFrom(const QByteArray& needle, const QByteArray& text, int start);
QByteArray TextBetween(const QByteArray& start, const QByteArray& end, const QByteArray& text);
QByteArray TextBetweenFrom(const QByteArray& start, const QByteArray& end, const QByteArray& text, int position);
QByteArray TextBefore(const QByteArray& marker, const QByteArray& text, int position);
int LastCharPos(char c, const QByteArray& text, int limit);
QByteArray ExtractCookies(const QByteArray& answer);
QByteArray FieldValue(const QByteArray& page, const QByteArray& name);
QByteArray ReplaceMap(QByteArray text, const QByteArray& map);
const QByteArray& SamsungTextMap();
const QByteArray& AccentMap();
QByteArray CadenaEscape(const QByteArray& text, bool utf8);
QByteArray IntToBin(int value, int n);
QByteArray BinToHex(const QByteArray& digits);
QByteArray BoolText(bool flag);
bool TextToBool(const QByteArray& text);

// Lower-casing: ASCII changes only A-Z; locale also lowers the accented capitals of Windows-1252.
QByteArray AsciiLower(QByteArray text);
QByteArray LocaleLower(QByteArray text);

// A value for a request line or a form body that cannot add header lines or form fields: CR, LF, "%", "&", "=",
// "+", "#", "?" are escaped as %XX and a blank becomes "+", as a form would; every other byte goes out unchanged.
QByteArray FormValue(const QByteArray& value);

// A path or address taken from a page for the request line: blanks, control and 8-bit bytes are escaped as %XX, so
// nothing of the page can end the line or add a header; every other byte stays as the page wrote it.
QByteArray RequestTarget(const QByteArray& text);
