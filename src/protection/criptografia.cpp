#include "criptografia.h"

#include <QList>

#include <limits>

namespace {

// All sums use 32-bit wrap-around, done in unsigned arithmetic so that overflow is defined; the byte form keeps
// the low 8 bits, which makes the result the true value modulo 256 also for negative differences.
quint32 code(const QByteArray& s, qsizetype index) {
    return quint8(s.at(index));
}

char lowByte(quint32 v) {
    return char(quint8(v & 0xFFu));
}

quint32 shift(const QByteArray& key, qsizetype textLength) {
    return quint32(Criptografia::KeySum(key)) + quint32(key.size()) + quint32(textLength);
}

// An optional sign and decimal digits, within int.
bool parseField(const char* p, qsizetype n, quint32* out) {
    bool negative = false;
    if (n > 0 && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
        --n;
    }
    if (n <= 0)
        return false;
    const qint64 limit = negative ? qint64(std::numeric_limits<int>::max()) + 1 : std::numeric_limits<int>::max();
    qint64 value = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
        if (value > limit)
            return false;
    }
    *out = quint32(negative ? -value : value);
    return true;
}

} // namespace

namespace Criptografia {

int KeySum(const QByteArray& key) {
    quint32 sum = 0;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const quint32 j = quint32(i + 1);
        sum += (code(key, i) * j + j) ^ j;
    }
    return int(sum);
}

QByteArray EncryptBytes(const QByteArray& s, const QByteArray& key) {
    const quint32 k = shift(key, s.size());
    QByteArray out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = lowByte(code(s, i) + k + quint32(i + 1));
    return out;
}

QByteArray DecryptBytes(const QByteArray& s, const QByteArray& key) {
    const quint32 k = shift(key, s.size());
    QByteArray out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = lowByte(code(s, i) - k - quint32(i + 1));
    return out;
}

QByteArray EncryptNumeric(const QByteArray& s, bool on, const QByteArray& key) {
    if (key.isEmpty() || s.isEmpty() || !on)
        return s;
    const quint32 k = shift(key, s.size());
    QByteArray out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        out.append('|');
        out.append(QByteArray::number(int(code(s, i) + k + quint32(i + 1))));
    }
    out.append('|');
    return out;
}

QByteArray DecryptNumeric(const QByteArray& s, bool on, const QByteArray& key) {
    if (key.isEmpty() || s.isEmpty() || !on)
        return s;
    QList<quint32> numbers;
    qsizetype bar = s.indexOf('|');
    while (bar >= 0) {
        const qsizetype next = s.indexOf('|', bar + 1);
        quint32 x = 0;
        if (next < 0 || !parseField(s.constData() + bar + 1, next - bar - 1, &x))
            break;
        numbers.append(x);
        bar = next;
    }
    const quint32 k = shift(key, numbers.size());
    QByteArray out(numbers.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < numbers.size(); ++i)
        out[i] = lowByte(numbers.at(i) - k - quint32(i + 1));
    return out;
}

QByteArray DecryptByVersion(const QByteArray& s, bool on, const QByteArray& key, int cipherVersion) {
    if (cipherVersion == 2)
        return DecryptNumeric(s, on, key);
    if (key.isEmpty() || s.isEmpty() || !on)
        return s;
    const qsizetype keyLength = key.size();
    const qsizetype m = keyLength + 1;
    const quint32 base = quint32(s.size()) + 3000u;
    QByteArray out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 1; i <= s.size(); ++i) {
        const qsizetype p = i % m + i / m;
        // Positions past the key (p = len + 1, and beyond from text position 3 * len + 2) add nothing.
        const quint32 c = p <= keyLength ? code(key, p - 1) : 0u;
        out[i - 1] = lowByte(code(s, i - 1) - base - c);
    }
    return out;
}

} // namespace Criptografia
