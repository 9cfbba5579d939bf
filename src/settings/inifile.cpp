#include "inifile.h"

#include "base/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <limits>

namespace {

constexpr qsizetype kMaxValueLength = 2047;

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Only ASCII letters fold: other bytes (such as 0xF1 in "Contraseña") must match exactly.
QByteArray foldCase(const QByteArray& s) {
    QByteArray out(s);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

bool sameName(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a.at(i)) != asciiLower(b.at(i)))
            return false;
    }
    return true;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArray trimBlanks(const QByteArray& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

QByteArray unquote(const QByteArray& value) {
    if (value.size() >= 2) {
        const char first = value.front();
        if ((first == '"' || first == '\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

// Digits only, at least one, value within int (a leading minus allows one more).
bool parseDigits(const char* p, qsizetype n, int base, bool negative, int* out) {
    if (n <= 0)
        return false;
    const qint64 limit = negative ? qint64(std::numeric_limits<int>::max()) + 1 : std::numeric_limits<int>::max();
    qint64 value = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const int d = digitValue(p[i], base);
        if (d < 0)
            return false;
        value = value * base + d;
        if (value > limit)
            return false;
    }
    *out = int(negative ? -value : value);
    return true;
}

bool parseDecimal(const QByteArray& s, int* out) {
    qsizetype i = 0;
    bool negative = false;
    if (!s.isEmpty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        i = 1;
    }
    return parseDigits(s.constData() + i, s.size() - i, 10, negative, out);
}

bool parseInteger(const QByteArray& s, int* out) {
    if (s.startsWith("0x") || s.startsWith("0X"))
        return parseDigits(s.constData() + 2, s.size() - 2, 16, false, out);
    if (s.startsWith('$'))
        return parseDigits(s.constData() + 1, s.size() - 1, 16, false, out);
    return parseDecimal(s, out);
}

// A line break inside a name or value would split it into lines of its own on the next read.
void appendSingleLine(QByteArray& out, const QByteArray& text) {
    for (const char c : text)
        out.append(c == '\r' || c == '\n' ? ' ' : c);
}

} // namespace

bool IniFile::load(const QString& path) {
    clear();
    QByteArray bytes;
    switch (ReadWholeFile(path, bytes)) {
    case FileRead::Missing:
        return true;
    case FileRead::Unreadable:
        return false;
    case FileRead::Read:
        break;
    }
    parse(bytes);
    return true;
}

void IniFile::parse(const QByteArray& bytes) {
    clear();
    // Lookup tables for the parse only: a hostile file with many keys must not make loading quadratic.
    QHash<QByteArray, qsizetype> sectionIndex;
    QList<QHash<QByteArray, bool>> keyIndex;
    qsizetype current = -1;

    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        const QByteArray line = trimBlanks(bytes.mid(pos, end - pos));
        // CR LF, LF and CR each end a line.
        pos = end + 1;
        if (end < size && bytes.at(end) == '\r' && pos < size && bytes.at(pos) == '\n')
            ++pos;

        if (line.isEmpty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const qsizetype close = line.indexOf(']');
            if (close < 0)
                continue; // not a header; the lines below stay in the current section
            const QByteArray name = trimBlanks(line.mid(1, close - 1));
            const QByteArray folded = foldCase(name);
            const auto found = sectionIndex.constFind(folded);
            if (found != sectionIndex.cend()) {
                current = found.value(); // a repeated section adds to the first one
            } else {
                current = m_sections.size();
                sectionIndex.insert(folded, current);
                m_sections.append(Section{name, {}});
                keyIndex.append(QHash<QByteArray, bool>());
            }
            continue;
        }
        if (current < 0)
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = trimBlanks(line.left(eq));
        if (key.isEmpty())
            continue;
        QHash<QByteArray, bool>& keys = keyIndex[current];
        const QByteArray folded = foldCase(key);
        if (keys.contains(folded))
            continue; // the first occurrence wins
        keys.insert(folded, true);
        const QByteArray value = unquote(trimBlanks(line.mid(eq + 1))).left(kMaxValueLength);
        m_sections[current].entries.append(Entry{key, value});
    }
}

const IniFile::Section* IniFile::findSection(const QByteArray& name) const {
    for (const Section& s : m_sections) {
        if (sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QByteArray& name) {
    for (Section& s : m_sections) {
        if (sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

bool IniFile::hasKey(const QByteArray& section, const QByteArray& key) const {
    const Section* s = findSection(section);
    if (!s)
        return false;
    for (const Entry& e : s->entries) {
        if (sameName(e.key, key))
            return true;
    }
    return false;
}

QByteArray IniFile::readString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const {
    const Section* s = findSection(section);
    if (!s)
        return def;
    for (const Entry& e : s->entries) {
        if (sameName(e.key, key))
            return e.value.left(kMaxValueLength);
    }
    return def;
}

bool IniFile::readBool(const QByteArray& section, const QByteArray& key, bool def) const {
    if (!hasKey(section, key))
        return def;
    return readString(section, key).toUpper() == "TRUE";
}

int IniFile::readInteger(const QByteArray& section, const QByteArray& key, int def) const {
    int value = 0;
    return hasKey(section, key) && parseInteger(readString(section, key), &value) ? value : def;
}

int IniFile::readStrictInteger(const QByteArray& section, const QByteArray& key, int def) const {
    int value = 0;
    return hasKey(section, key) && parseDecimal(readString(section, key), &value) ? value : def;
}

void IniFile::writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
    Section* s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    for (Entry& e : s->entries) {
        if (sameName(e.key, key)) {
            e.value = value;
            return;
        }
    }
    s->entries.append(Entry{key, value});
}

void IniFile::writeBool(const QByteArray& section, const QByteArray& key, bool value) {
    writeString(section, key, value ? QByteArray("true") : QByteArray("false"));
}

void IniFile::clear() {
    m_sections.clear();
}

QByteArray IniFile::serialize() const {
    QByteArray out;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section& s = m_sections.at(i);
        if (i > 0)
            out.append("\r\n");
        out.append('[');
        appendSingleLine(out, s.name);
        out.append("]\r\n");
        for (const Entry& e : s.entries) {
            appendSingleLine(out, e.key);
            out.append('=');
            appendSingleLine(out, e.value);
            out.append("\r\n");
        }
    }
    return out;
}

bool IniFile::save(const QString& path) const {
    return WriteFileAtomically(path, serialize(), true);
}

QList<QByteArray> IniFile::sections() const {
    QList<QByteArray> names;
    names.reserve(m_sections.size());
    for (const Section& s : m_sections)
        names.append(s.name);
    return names;
}

QList<QByteArray> IniFile::keys(const QByteArray& section) const {
    QList<QByteArray> names;
    if (const Section* s = findSection(section)) {
        names.reserve(s->entries.size());
        for (const Entry& e : s->entries)
            names.append(e.key);
    }
    return names;
}
