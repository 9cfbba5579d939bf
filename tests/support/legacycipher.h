#pragma once

#include <QByteArray>

// The older cipher form as an earlier release wrote it; the program itself only deciphers it. Like the
// deciphering, an empty key leaves the text as it is.
inline QByteArray encryptOlder(const QByteArray& s, const QByteArray& key) {
    if (key.isEmpty())
        return s;
    QByteArray out(s.size(), Qt::Uninitialized);
    const int m = int(key.size()) + 1;
    for (int i = 1; i <= s.size(); ++i) {
        const int p = i % m + i / m;
        const int c = p <= key.size() ? quint8(key.at(p - 1)) : 0;
        out[i - 1] = char((quint8(s.at(i - 1)) + int(s.size()) + 3000 + c) & 0xFF);
    }
    return out;
}
