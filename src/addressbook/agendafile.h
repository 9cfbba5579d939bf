#pragma once

#include "addressbook/agenda.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The address book file ("Agenda.ini" and the books the user saves elsewhere). A plain header: the magic "000",
// the encrypted flag, the validation length (22 or 0); then the body: the validation text when encrypted, the row
// count, and per row the number of sub-texts, the name and the sub-texts. Integers are 32-bit little-endian, a
// text is its length and its bytes. When encrypted the whole body is enciphered as one text with the key.

enum class AgendaRead {
    Ok,
    Missing,    // no such file
    Unreadable, // the file exists but cannot be read
    Format,     // not a book, or a damaged one: "Formato de fichero de agenda no reconocido"
    Password,   // enciphered under another key: "La contraseña no es válida"
};

// Asked once when an enciphered book does not open with the key: the key to try instead, empty when cancelled.
using AskAgendaKey = std::function<QByteArray()>;

// The bytes of a book.
QByteArray GuardarAgenda(const AgendaRows& rows, bool encrypted, const QByteArray& key);
// Writes them atomically, readable by the owner only. False when the file could not be written; the old one is
// then left as it was.
bool GuardarAgenda(const QString& path, const AgendaRows& rows, bool encrypted, const QByteArray& key);

// Reads a book. On Ok, rows becomes the book's rows in file order and encrypted (when given) the file's flag;
// otherwise both are left as they were. Counts and lengths are checked against the data, so a damaged book is
// Format, never a partial list. askKey makes the read interactive; without it a wrong key is final.
AgendaRead LeerAgenda(const QByteArray& bytes, const QByteArray& key, const AskAgendaKey& askKey, AgendaRows& rows,
                      bool* encrypted = nullptr);
AgendaRead LeerAgenda(const QString& path, const QByteArray& key, const AskAgendaKey& askKey, AgendaRows& rows,
                      bool* encrypted = nullptr);

// The load at start: the book itself, else the older text format, plain or in the older enciphered kind.
struct AgendaAtStart {
    AgendaRows rows;        // in file order
    bool encrypted = false; // the stored book was enciphered: the option comes back on
    bool keep = false;      // a book that could not be read: it must not be overwritten at exit
};
AgendaAtStart LoadAgendaAtStart(const QString& path, const QByteArray& programPassword);
AgendaAtStart LoadAgendaAtStart(const QByteArray& content, const QByteArray& programPassword);

// The older text format: one contact per line, name + "--->" + number. A line without the arrow gives an empty
// name and the line from its fourth character on as number.
AgendaRows ReadOlderAgendaText(const QByteArray& content);
