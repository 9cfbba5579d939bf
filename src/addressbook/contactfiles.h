#pragma once

#include "addressbook/agenda.h"

#include <QByteArray>
#include <QString>

// Contacts to and from other programs: vCard 3.0 (.vcf) and CSV (.csv). The files are UTF-8; a file that is not
// valid UTF-8 is read as Windows-1252. The book's texts are Windows-1252 (other characters become "?").
enum class ContactFileKind { Unknown, VCard, Csv };
// By the file name's extension, in any letter case.
ContactFileKind ContactFileKindOf(const QString& path);

// One card per row: FN and N (the whole name), TEL (the number), NOTE (the information, when there is one).
QByteArray ExportVCard(const AgendaRows& rows);
// A header "Nombre,Teléfono,Inf. Adicional", then one line per row; fields quoted where needed.
QByteArray ExportCsv(const AgendaRows& rows);

struct ContactImport {
    AgendaRows rows; // in file order, each with a number and an information sub-text
    int skipped = 0; // entries without a telephone number
};
// The name is FN, or else N put together; the number the first mobile TEL, or else the preferred or first one;
// the information NOTE. Blanks, dashes, dots, slashes and brackets between the digits of a number are dropped.
ContactImport ImportVCard(const QByteArray& bytes);
// Columns by their header (Spanish or English names of the usual programs: name, or first and last name; mobile,
// phone; notes), or, without a header, name, number and information in this order. The separator is ",", ";" or
// a tab, whichever the first line has most of.
ContactImport ImportCsv(const QByteArray& bytes);

// The same on files, by extension. False when the kind is unknown or the file cannot be read or written.
bool ImportContacts(const QString& path, ContactImport& result);
bool ExportContacts(const QString& path, const AgendaRows& rows);
