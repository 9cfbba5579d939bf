#pragma once

#include "addressbook/contact.h"

#include <QByteArray>
#include <QList>
#include <functional>

// The recipient field's logic: number check, operator display, completion, name lookup and history.

struct RTelefono {
    bool Valid = false;
    QByteArray Prefix;
    int ServiceIndex = -1;
};

enum class NumberCheck { Valid, Invalid, Abandoned };

// The number part of a field text: the text before the first "(", trimmed.
QByteArray NumberPart(const QByteArray& fieldText);

// Validates and normalises the number for a service of the given number class. askForeignSpanish is asked only
// for class 2 when the number is Spanish; a No gives Abandoned. Fills r and recipient.
NumberCheck TelefValido(const QByteArray& fieldText, int numberClass, int serviceIndex, RTelefono& r,
                        QByteArray& recipient, const std::function<bool()>& askForeignSpanish);

// "Vodafone", "Orange", "Movistar" or empty, from the prefix of the field text.
QByteArray OperatorOf(const QByteArray& fieldText);
// The main window title for a field text: base, plus " -Operator-" when the prefix has one.
QByteArray TitleFor(const QByteArray& baseTitle, const QByteArray& fieldText);

QByteArray ExtraeNumero(const QByteArray& text);
QByteArray ExtraeNombreDesdeNumeroAgenda(const QByteArray& number, const ContactList& contacts);
// The drop-down annotation: each item whose number has a contact becomes number + " (" + name + ")".
QList<QByteArray> AnnotateHistory(const QList<QByteArray>& items, const ContactList& contacts);

struct CompletionState {
    QByteArray text;
    int selStart = 0;   // caret, 0-based
    int selLength = 0;  // selected characters after the caret
    bool shown = false; // CompletionShown after the run
};
// Whether a change of the field runs the completion: allowed, the option checked and at least 3 characters.
bool CompletionRuns(bool completionAllowed, bool autocompletar, const QByteArray& text);
// Completion of the field from the contact list; the caller checks CompletionAllowed, the option and the length.
CompletionState Complete(const QByteArray& text, int caret, const ContactList& contacts, bool shownBefore);

// True when the text is new: no item begins with it and it begins with no item.
bool IsNewRecipient(const QList<QByteArray>& history, const QByteArray& text);
// The history rule of a send: adds a new text at the end and trims to 8 entries. Returns true when it changed.
bool AddToHistory(QList<QByteArray>& history, const QByteArray& text);
