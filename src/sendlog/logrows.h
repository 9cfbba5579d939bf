#pragma once

#include "addressbook/contact.h"
#include "sendlog/sendlogmodel.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QTime>

// What the log window does to its rows: the date and time texts of a new row, the name annotation and hour padding
// when shown, and the two sorts.

// "Fecha" in the fixed layout dd/MM/yyyy, and "Hora" as H:mm:ss.
QByteArray LogDateText(const QDate& date);
QByteArray LogTimeText(const QTime& time);
// Reads a "Fecha" text: day and month of one or two digits, a four-digit year. False when it is no valid date.
bool ParseLogDate(const QByteArray& text, QDate& date);

// When the window is shown: a caption whose number has a contact becomes number + " (" + name + ")"; an hour of 7
// characters (9:05:03) gets a leading "0". Rows without a contact keep their caption.
void AnnotateForShow(QList<LogRow>& rows, const ContactList& contacts);

// The list's own header sort: by the column's texts byte by byte; rows with equal texts keep their order.
void SortByColumn(QList<LogRow>& rows, int column, bool ascending);

// The date sort: by "Fecha" only, newest or oldest first; rows of the same day keep their order, and each date is
// written again in the fixed layout. When a text is no valid date nothing changes: returns false and badText gets
// the text.
bool SortByDate(QList<LogRow>& rows, bool newestFirst, QByteArray* badText = nullptr);
