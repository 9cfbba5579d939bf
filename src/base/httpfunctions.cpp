#include "httpfunctions.h"

#include <array>
#include <cstring>

#include "cp1252.h"

#include <utility>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void appendPercentHex(QByteArray& out, unsigned char byte) {
    out.append('%');
    out.append(kHexDigits[byte >> 4]);
    out.append(kHexDigits[byte & 0x0F]);
}

// Positions below 1 behave as the first character, as the callers' 1-based arithmetic expects.
int clampStart(int start) {
    return start < 1 ? 1 : start;
}

// Characters in [from, to) of a 1-based text; from and to are positions, to exclusive.
QByteArray slice(const QByteArray& text, int from, int to) {
    if (to <= from)
        return QByteArray();
    return text.mid(from - 1, to - from);
}

} // namespace

int PosFrom(const QByteArray& needle, const QByteArray& text, int start) {
    start = clampStart(start);
    if (needle.isEmpty() || start > text.size())
        return 0;
    const qsizetype p = text.indexOf(needle, start - 1);
    return p < 0 ? 0 : int(p) + 1;
}

QByteArray TextBetween(const QByteArray& start, const QByteArray& end, const QByteArray& text) {
    const int s = PosFrom(start, text, 1);
    if (s <= 0)
        return QByteArray();
    const int from = s + int(start.size());
    const int e = PosFrom(end, text, from);
    if (e <= 0)
        return QByteArray();
    return slice(text, from, e);
}

QByteArray TextBetweenFrom(const QByteArray& start, const QByteArray& end, const QByteArray& text, int position) {
    position = clampStart(position);
    int s = PosFrom(start, text, position);
    if (start.isEmpty())
        s = position;
    else if (s <= 0)
        return QByteArray();
    const int from = s + int(start.size());
    const int e = PosFrom(end, text, from);
    if (e <= 0)
        return QByteArray();
    return slice(text, from, e);
}

QByteArray TextBefore(const QByteArray& marker, const QByteArray& text, int position) {
    position = clampStart(position);
    const int e = PosFrom(marker, text, position);
    if (e > 0)
        return slice(text, position, e);
    return text;
}

int LastCharPos(char c, const QByteArray& text, int limit) {
    if (limit == 0 || limit > text.size())
        limit = int(text.size());
    if (limit <= 0)
        return 0;
    const qsizetype p = text.lastIndexOf(c, limit - 1);
    return p < 0 ? 0 : int(p) + 1;
}

QByteArray ExtractCookies(const QByteArray& answer) {
    static const QByteArray kHeader("set-cookie:");
    // Servers refuse longer Cookie lines anyway; a hostile answer must not make the next request huge.
    constexpr qsizetype kMaxCookieList = 8192;
    const qsizetype size = answer.size();
    QByteArray result;
    // Only the header lines count: the head ends at the first empty line, and a line ends at CR LF, CR or LF,
    // so a value can never carry a line break into the next request.
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && answer.at(end) != '\r' && answer.at(end) != '\n')
            ++end;
        const qsizetype next = end + (end + 1 < size && answer.at(end) == '\r' && answer.at(end + 1) == '\n' ? 2 : 1);
        if (end == pos && pos > 0)
            break;
        if (end - pos >= kHeader.size() && AsciiLower(answer.mid(pos, kHeader.size())) == kHeader) {
            // Skip the blanks after the header name; a header written without one keeps its first character.
            qsizetype from = pos + kHeader.size();
            while (from < end && (answer.at(from) == ' ' || answer.at(from) == '\t'))
                ++from;
            if (from < end) {
                const char* value = answer.constData() + from;
                const void* semicolon = std::memchr(value, ';', size_t(end - from));
                QByteArray part;
                if (semicolon) {
                    part = answer.mid(from, static_cast<const char*>(semicolon) - value + 1);
                } else {
                    // A value without attributes is separated from the next like the others.
                    part = answer.mid(from, end - from) + ';';
                }
                if (result.size() + part.size() + 1 > kMaxCookieList)
                    break;
                result.append(part);
                result.append(' ');
            }
        }
        pos = next;
    }
    result = result.trimmed();
    if (result.endsWith(';'))
        result.chop(1);
    return result;
}

namespace {

// The byte LocaleLower makes of each byte: one table lookup.
const std::array<char, 256>& lowerTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c) {
            int l = c;
            if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
                l = c + 0x20;
            else if (c == 0x8A || c == 0x8C || c == 0x8E)
                l = c + 0x10;
            else if (c == 0x9F)
                l = 0xFF;
            t[size_t(c)] = char(l);
        }
        return t;
    }();
    return table;
}

// Whether text holds the lower-case needle at position at, letter case aside.
bool foldedAt(const QByteArray& text, qsizetype at, const QByteArray& needle) {
    if (at < 0 || at + needle.size() > text.size())
        return false;
    const std::array<char, 256>& lower = lowerTable();
    const char* p = text.constData() + at;
    for (qsizetype k = 0; k < needle.size(); ++k) {
        if (lower[static_cast<unsigned char>(p[k])] != needle.at(k))
            return false;
    }
    return true;
}

// The other byte that folds to a lower-case byte (its capital), or the byte itself when none does.
const std::array<char, 256>& capitalTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[size_t(c)] = char(c);
        const std::array<char, 256>& lower = lowerTable();
        for (int c = 0; c < 256; ++c) {
            const auto l = static_cast<unsigned char>(lower[size_t(c)]);
            if (l != c)
                t[l] = char(c);
        }
        return t;
    }();
    return table;
}

// Where the lower-case needle first stands in text from `from` on, letter case aside; -1 for none. Pages are
// searched in place: lower-casing a copy of a whole page for every field cost more than the rest of a send. The
// needle's first byte without a capital ("=" of "name=") is looked for with memchr, which passes over the page's
// many letters at once; a needle of letters only has its first byte looked for in both forms.
qsizetype indexOfFolded(const QByteArray& text, const QByteArray& needle, qsizetype from) {
    if (needle.isEmpty())
        return from <= text.size() ? from : -1;
    const char* p = text.constData();
    const qsizetype last = text.size() - needle.size(); // the last position the needle fits at
    const std::array<char, 256>& capital = capitalTable();
    qsizetype anchor = 0;
    while (anchor < needle.size() && capital[static_cast<unsigned char>(needle.at(anchor))] != needle.at(anchor))
        ++anchor;
    if (anchor < needle.size()) {
        const char c = needle.at(anchor);
        for (qsizetype i = qMax<qsizetype>(0, from); i <= last;) {
            const void* hit = std::memchr(p + i + anchor, c, size_t(last - i + 1));
            if (!hit)
                return -1;
            const qsizetype at = static_cast<const char*>(hit) - p - anchor;
            if (foldedAt(text, at, needle))
                return at;
            i = at + 1;
        }
        return -1;
    }
    const char forms[2] = {needle.at(0), capital[static_cast<unsigned char>(needle.at(0))]};
    qsizetype next[2] = {-2, -2}; // -2: not looked for yet; -1: none left
    for (qsizetype i = qMax<qsizetype>(0, from); i <= last;) {
        qsizetype at = -1;
        for (int f = 0; f < 2; ++f) {
            if (next[f] == -2 || (next[f] >= 0 && next[f] < i)) {
                const void* hit = std::memchr(p + i, forms[f], size_t(last - i + 1));
                next[f] = hit ? static_cast<const char*>(hit) - p : -1;
            }
            if (next[f] >= 0 && (at < 0 || next[f] < at))
                at = next[f];
        }
        if (at < 0)
            return -1;
        if (foldedAt(text, at, needle))
            return at;
        i = at + 1;
    }
    return -1;
}

} // namespace

QByteArray FieldValue(const QByteArray& page, const QByteArray& name) {
    // name=NAME anywhere wins, then name="NAME", then name='NAME', letter case aside: one pass finds all three.
    const QByteArray lname = LocaleLower(name);
    qsizetype plain = -1;
    qsizetype doubleQuoted = -1;
    qsizetype singleQuoted = -1;
    for (qsizetype at = indexOfFolded(page, "name=", 0); at >= 0; at = indexOfFolded(page, "name=", at + 1)) {
        const qsizetype v = at + 5;
        if (foldedAt(page, v, lname)) {
            plain = at;
            break;
        }
        const qsizetype close = v + 1 + lname.size();
        for (const char quote : {'"', '\''}) {
            qsizetype& found = quote == '"' ? doubleQuoted : singleQuoted;
            if (found < 0 && v < page.size() && page.at(v) == quote && foldedAt(page, v + 1, lname) &&
                close < page.size() && page.at(close) == quote)
                found = at;
        }
    }
    const qsizetype a = plain >= 0 ? plain : doubleQuoted >= 0 ? doubleQuoted : singleQuoted;
    if (a < 0)
        return QByteArray();

    // The first value attribute after the name wins, quoted or not.
    const qsizetype q = indexOfFolded(page, "value=", a);
    if (q < 0)
        return QByteArray();
    qsizetype start = q + 6;
    qsizetype end = -1;
    const char quote = start < page.size() ? page.at(start) : '\0';
    if (quote == '"' || quote == '\'') {
        ++start;
        end = page.indexOf(quote, start);
    } else {
        for (qsizetype i = start; i < page.size(); ++i) {
            const char ch = page.at(i);
            if (ch == '"' || ch == '\'' || ch == '>') {
                end = i;
                break;
            }
        }
    }
    if (end < 0)
        return QByteArray();
    return page.mid(start, end - start);
}

QByteArray ReplaceMap(QByteArray text, const QByteArray& map) {
    const QByteArray lowered = AsciiLower(map);

    // Read up to 26 pairs; a from-text that is not exactly one character never matches.
    QByteArray to[26];
    int pairCount = 0;
    int byteToPair[256];
    for (int& p : byteToPair)
        p = -1;
    qsizetype i = 1; // the leading "|" is skipped unread
    while (pairCount < 26 && i < lowered.size()) {
        const qsizetype comma = lowered.indexOf(',', i);
        if (comma < 0)
            break;
        qsizetype bar = lowered.indexOf('|', comma + 1);
        if (bar < 0)
            bar = lowered.size();
        const QByteArray fromText = lowered.mid(i, comma - i);
        to[pairCount] = lowered.mid(comma + 1, bar - comma - 1);
        if (fromText.size() == 1) {
            const unsigned char b = static_cast<unsigned char>(fromText.at(0));
            if (byteToPair[b] < 0)
                byteToPair[b] = pairCount; // the earlier pair wins
        }
        ++pairCount;
        i = bar + 1;
    }
    if (pairCount == 0)
        return text;

    // One pass into a new buffer: inserted texts are never rescanned.
    QByteArray out;
    out.reserve(text.size() + text.size() / 4);
    for (const char ch : std::as_const(text)) {
        const int p = byteToPair[static_cast<unsigned char>(ch)];
        if (p < 0)
            out.append(ch);
        else
            out.append(to[p]);
    }
    return out;
}

const QByteArray& SamsungTextMap() {
    static const QByteArray map = W("| ,+|+,%2B|&,%26|€,E|Ñ,]|ñ,}|¿,?|¡,!|[,(|],)|{,(|},)|á,a|é,e|í,i|ó,o|ú,u|"
                                    "Á,A|É,E|Í,I|Ó,O|Ú,U|´,'|`,'|");
    return map;
}

const QByteArray& AccentMap() {
    static const QByteArray map = W("|á,a|é,e|í,i|ó,o|ú,u|Á,A|É,E|Í,I|Ó,O|Ú,U|");
    return map;
}

QByteArray CadenaEscape(const QByteArray& text, bool utf8) {
    QByteArray out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '.' || c == '@' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out.append(ch);
        } else if (c == ' ') {
            out.append('+');
        } else if (c < 128 || !utf8) {
            appendPercentHex(out, c);
        } else {
            // The byte read as U+0080..U+00FF: the bits of 110000xx 10xxxxxx.
            appendPercentHex(out, static_cast<unsigned char>(0xC0 | (c >> 6)));
            appendPercentHex(out, static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

QByteArray IntToBin(int value, int n) {
    if (n <= 0)
        return QByteArray();
    const quint32 bits = static_cast<quint32>(value);
    QByteArray out(n, '0');
    for (int i = 0; i < n && i < 32; ++i) {
        if ((bits >> i) & 1u)
            out[n - 1 - i] = '1';
    }
    return out;
}

QByteArray BinToHex(const QByteArray& digits) {
    for (const char ch : digits) {
        if (ch != '0' && ch != '1')
            return QByteArray();
    }
    const qsizetype pad = (4 - digits.size() % 4) % 4;
    const QByteArray padded = QByteArray(pad, '0') + digits;
    QByteArray out;
    out.reserve(padded.size() / 4);
    for (qsizetype i = 0; i < padded.size(); i += 4) {
        int v = 0;
        for (qsizetype k = 0; k < 4; ++k)
            v = v * 2 + (padded.at(i + k) - '0');
        out.append(kHexDigits[v]);
    }
    return out;
}

QByteArray BoolText(bool flag) {
    return flag ? QByteArray("true") : QByteArray("false");
}

bool TextToBool(const QByteArray& text) {
    return text.toUpper() == "TRUE";
}

QByteArray AsciiLower(QByteArray text) {
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch + ('a' - 'A'));
    }
    return text;
}

QByteArray LocaleLower(QByteArray text) {
    const std::array<char, 256>& table = lowerTable();
    for (char& ch : text)
        ch = table[static_cast<unsigned char>(ch)];
    return text;
}

QByteArray FormValue(const QByteArray& value) {
    QByteArray out;
    out.reserve(value.size() + value.size() / 8);
    for (const char ch : value) {
        switch (ch) {
        case '\r':
        case '\n':
        case '%':
        case '&':
        case '=':
        case '+':
        case '#':
        case '?':
            appendPercentHex(out, static_cast<unsigned char>(ch));
            break;
        case ' ':
            out.append('+');
            break;
        default:
            out.append(ch);
        }
    }
    return out;
}

QByteArray RequestTarget(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b <= 0x20 || b >= 0x7F)
            appendPercentHex(out, b);
        else
            out.append(ch);
    }
    return out;
}
