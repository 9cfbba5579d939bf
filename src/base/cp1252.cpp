#include "cp1252.h"

#include <QHash>

namespace {

// 0x80..0x9F; 0 marks bytes that Windows-1252 leaves undefined (they map to the C1 control of the same value).
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const QHash<char16_t, char>& reverseTable() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] != 0)
                t.insert(kHigh[i], char(0x80 + i));
        }
        return t;
    }();
    return table;
}

} // namespace

namespace Cp1252 {

QChar toUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t u = kHigh[byte - 0x80];
        return QChar(u != 0 ? u : char16_t(byte));
    }
    return QChar(char16_t(byte));
}

QString toUnicode(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = toUnicode(static_cast<unsigned char>(bytes[i]));
    return out;
}

QByteArray fromUnicode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
        } else if (u >= 0x80 && u < 0xA0) {
            // C1 controls survive only where the code page leaves the byte undefined.
            out.append(kHigh[u - 0x80] == 0 ? char(u) : '?');
        } else if (QChar::isHighSurrogate(u)) {
            out.append('?');
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        } else {
            out.append(reverseTable().value(u, '?'));
        }
    }
    return out;
}

QStringList unrepresentable(const QString& text) {
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString c(text[i]);
        if (QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c += text[++i];
        // A character the code page holds comes back unchanged; everything else became "?".
        if (c != QLatin1String("?") && toUnicode(fromUnicode(c)) == QLatin1String("?") && !found.contains(c))
            found << c;
    }
    return found;
}

} // namespace Cp1252
