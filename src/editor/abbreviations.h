#pragma once

#include <QByteArray>
#include <QCollator>
#include <QList>

// The abbreviation list: its lines "Word--->Abbreviation", the one order they are kept in, and the table the
// message editor applies. All texts are Windows-1252 bytes.

struct Abbreviation {
    QByteArray Word;
    QByteArray Abbreviation;
};
using AbbreviationTable = QList<Abbreviation>;

// One pair per line, split at the first "--->"; a line without it gives an empty Word, which never matches.
AbbreviationTable BuildAbbreviationTable(const QList<QByteArray>& lines);

// The order of the list: alphabetical without regard to case, in the system locale, over the Unicode form of the
// lines. The first matching pair wins, so the window's list, inserting and saving must all use this collator.
const QCollator& AbbreviationCollator();
int CompareAbbreviationLines(const QByteArray& a, const QByteArray& b);
// Stable: lines the collator finds equal keep their order.
void SortAbbreviationLines(QList<QByteArray>& lines);
// Where a new line goes in a sorted list: after every line that sorts before it or equal to it.
int SortedInsertPosition(const QList<QByteArray>& lines, const QByteArray& line);
