#pragma once

#include "addressbook/agendafile.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A group: a name for a list of recipients, each a contact's name or a number as the user gave it (Windows-1252).
// Members are resolved when a send expands the group, so a contact whose number changes stays in it.
struct Group {
    QByteArray name;
    QList<QByteArray> members;
    bool operator==(const Group& o) const { return name == o.name && members == o.members; }
};
using GroupList = QList<Group>;

namespace Groups {

// Two names of one group (or contact): equal but for the case of the letters A-Z.
bool SameName(const QByteArray& a, const QByteArray& b);
// The group of that name, letters A-Z in any case; -1 for none.
int Find(const GroupList& groups, const QByteArray& name);
// Keeps the list sorted by name as the address book is.
void SortByName(GroupList& groups);
// A name for a new or renamed group: not empty, and without the recipient field's separators ";" and ",", which
// would cut it in two there. Blanks around it are the caller's to trim.
bool UsableName(const QByteArray& name);

} // namespace Groups

// The groups file ("Grupos.ini", beside the address book): the book's own format, one row per group with its name
// and its members as the row's sub-texts, enciphered with the program password when the book is.
QByteArray GuardarGrupos(const GroupList& groups, bool encrypted, const QByteArray& key);
bool GuardarGrupos(const QString& path, const GroupList& groups, bool encrypted, const QByteArray& key);
// Reads a groups file; on anything but Ok the list is left as it was.
AgendaRead LeerGrupos(const QByteArray& bytes, const QByteArray& key, GroupList& groups);
AgendaRead LeerGrupos(const QString& path, const QByteArray& key, GroupList& groups);
