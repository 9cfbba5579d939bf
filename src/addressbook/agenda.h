#pragma once

#include "addressbook/contact.h"

#include <QByteArray>
#include <QList>

// One contact of the address book: the name and its sub-texts, the first the number, the second the additional
// information. Rows added in the window carry both; rows of the older text format only the number; a file may
// hold more, which are kept as they are. Windows-1252.
struct AgendaRow {
    QByteArray Name;
    QList<QByteArray> SubTexts;

    QByteArray number() const { return SubTexts.value(0); }
    QByteArray info() const { return SubTexts.value(1); }
    bool operator==(const AgendaRow& o) const { return Name == o.Name && SubTexts == o.SubTexts; }
};
using AgendaRows = QList<AgendaRow>;

// The book is kept sorted by name with the locale's collation (the default QLocale), as the window lists it.
namespace Agenda {

// A row as the window adds it: the name and two sub-texts, the information possibly empty.
AgendaRow MakeRow(const QByteArray& name, const QByteArray& number, const QByteArray& info);
// Where a row of this name goes in the name order: after the rows of an equal name.
int SortedPosition(const AgendaRows& rows, const QByteArray& name);
// Puts the row there; returns its index.
int AddSorted(AgendaRows& rows, AgendaRow row);
// Orders a book read from a file; rows of an equal name keep their order.
void SortByName(AgendaRows& rows);
// Adds many rows at once (an import): each lands where AddSorted would put it, after one sort instead of a search
// and a move per row.
void AddAll(AgendaRows& rows, AgendaRows added);
// The (Name, Number) pairs the recipient field completes from, in book order. A row without sub-texts gives an
// empty number.
ContactList ContactsOf(const AgendaRows& rows);

} // namespace Agenda
