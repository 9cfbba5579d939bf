#include "agenda.h"

#include "base/cp1252.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <numeric>
#include <vector>

namespace Agenda {

AgendaRow MakeRow(const QByteArray& name, const QByteArray& number, const QByteArray& info) {
    return AgendaRow{name, {number, info}};
}

int SortedPosition(const AgendaRows& rows, const QByteArray& name) {
    const QCollator collator{QLocale()};
    const QString wanted = Cp1252::toUnicode(name);
    // Binary search for the first row whose name sorts after the new one.
    qsizetype low = 0;
    qsizetype high = rows.size();
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (collator.compare(wanted, Cp1252::toUnicode(rows.at(mid).Name)) < 0)
            high = mid;
        else
            low = mid + 1;
    }
    return int(low);
}

int AddSorted(AgendaRows& rows, AgendaRow row) {
    const int at = SortedPosition(rows, row.Name);
    rows.insert(at, std::move(row));
    return at;
}

void SortByName(AgendaRows& rows) {
    const QCollator collator{QLocale()};
    std::vector<QString> names;
    names.reserve(size_t(rows.size()));
    for (const AgendaRow& r : rows)
        names.push_back(Cp1252::toUnicode(r.Name));
    std::vector<qsizetype> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        return collator.compare(names[size_t(x)], names[size_t(y)]) < 0;
    });
    AgendaRows sorted;
    sorted.reserve(rows.size());
    for (qsizetype i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

void AddAll(AgendaRows& rows, AgendaRows added) {
    rows.reserve(rows.size() + added.size());
    for (AgendaRow& row : added)
        rows.append(std::move(row));
    SortByName(rows); // stable: the new rows follow the ones of an equal name
}

ContactList ContactsOf(const AgendaRows& rows) {
    ContactList out;
    out.reserve(rows.size());
    for (const AgendaRow& r : rows)
        out.append({r.Name, r.number()});
    return out;
}

} // namespace Agenda
