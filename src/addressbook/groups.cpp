#include "groups.h"

#include "base/atomicfile.h"
#include "base/cp1252.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Names differ only in letters A-Z: accented letters keep their case, as the recipient field compares names.
QByteArray foldedName(const QByteArray& name) {
    QByteArray folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return folded;
}

} // namespace

namespace Groups {

bool SameName(const QByteArray& a, const QByteArray& b) {
    return a.size() == b.size() && foldedName(a) == foldedName(b);
}

int Find(const GroupList& groups, const QByteArray& name) {
    const QByteArray wanted = foldedName(name);
    for (int i = 0; i < groups.size(); ++i) {
        if (foldedName(groups.at(i).name) == wanted)
            return i;
    }
    return -1;
}

void SortByName(GroupList& groups) {
    const QCollator collator{QLocale()};
    std::vector<QString> names;
    names.reserve(size_t(groups.size()));
    for (const Group& g : groups)
        names.push_back(Cp1252::toUnicode(g.name));
    std::vector<qsizetype> order(size_t(groups.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        return collator.compare(names[size_t(x)], names[size_t(y)]) < 0;
    });
    GroupList sorted;
    sorted.reserve(groups.size());
    for (qsizetype i : order)
        sorted.append(std::move(groups[i]));
    groups = std::move(sorted);
}

bool UsableName(const QByteArray& name) {
    return !name.isEmpty() && !name.contains(';') && !name.contains(',');
}

} // namespace Groups

QByteArray GuardarGrupos(const GroupList& groups, bool encrypted, const QByteArray& key) {
    AgendaRows rows;
    rows.reserve(groups.size());
    for (const Group& g : groups)
        rows.append(AgendaRow{g.name, g.members});
    return GuardarAgenda(rows, encrypted, key);
}

bool GuardarGrupos(const QString& path, const GroupList& groups, bool encrypted, const QByteArray& key) {
    return WriteFileAtomically(path, GuardarGrupos(groups, encrypted, key), true);
}

AgendaRead LeerGrupos(const QByteArray& bytes, const QByteArray& key, GroupList& groups) {
    AgendaRows rows;
    const AgendaRead read = LeerAgenda(bytes, key, AskAgendaKey(), rows);
    if (read != AgendaRead::Ok)
        return read;
    GroupList out;
    out.reserve(rows.size());
    QSet<QByteArray> seen;
    for (AgendaRow& row : rows) {
        // A name that is empty or given twice would make a group that cannot be told apart: not a file of ours.
        const QByteArray folded = foldedName(row.Name);
        if (row.Name.isEmpty() || seen.contains(folded))
            return AgendaRead::Format;
        seen.insert(folded);
        out.append(Group{std::move(row.Name), std::move(row.SubTexts)});
    }
    groups = std::move(out);
    return AgendaRead::Ok;
}

AgendaRead LeerGrupos(const QString& path, const QByteArray& key, GroupList& groups) {
    QByteArray bytes;
    switch (ReadWholeFile(path, bytes)) {
    case FileRead::Missing:
        return AgendaRead::Missing;
    case FileRead::Unreadable:
        return AgendaRead::Unreadable;
    case FileRead::Read:
        break;
    }
    return LeerGrupos(bytes, key, groups);
}
