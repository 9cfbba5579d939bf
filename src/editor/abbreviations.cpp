#include "editor/abbreviations.h"

#include "base/cp1252.h"

#include <QLocale>
#include <algorithm>

namespace {

const QByteArray kSeparator = "--->";

} // namespace

AbbreviationTable BuildAbbreviationTable(const QList<QByteArray>& lines) {
    AbbreviationTable table;
    table.reserve(lines.size());
    for (const QByteArray& line : lines) {
        const qsizetype at = line.indexOf(kSeparator);
        if (at < 0)
            table.append({QByteArray(), QByteArray()});
        else
            table.append({line.left(at), line.mid(at + kSeparator.size())});
    }
    return table;
}

const QCollator& AbbreviationCollator() {
    static const QCollator collator = [] {
        QCollator c{QLocale::system()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // The collator sets itself up lazily on the first comparison; do it here, once.
        c.compare(QStringLiteral("a"), QStringLiteral("b"));
        return c;
    }();
    return collator;
}

int CompareAbbreviationLines(const QByteArray& a, const QByteArray& b) {
    return AbbreviationCollator().compare(Cp1252::toUnicode(a), Cp1252::toUnicode(b));
}

void SortAbbreviationLines(QList<QByteArray>& lines) {
    // Convert once rather than on every comparison.
    QList<std::pair<QString, QByteArray>> keyed;
    keyed.reserve(lines.size());
    for (const QByteArray& line : lines)
        keyed.append({Cp1252::toUnicode(line), line});
    const QCollator& collator = AbbreviationCollator();
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&collator](const auto& x, const auto& y) { return collator.compare(x.first, y.first) < 0; });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        lines[i] = keyed[i].second;
}

int SortedInsertPosition(const QList<QByteArray>& lines, const QByteArray& line) {
    const QString key = Cp1252::toUnicode(line);
    const QCollator& collator = AbbreviationCollator();
    int pos = 0;
    while (pos < lines.size() && collator.compare(Cp1252::toUnicode(lines[pos]), key) <= 0)
        ++pos;
    return pos;
}
