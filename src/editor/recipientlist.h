#pragma once

#include "addressbook/contact.h"
#include "addressbook/groups.h"
#include "editor/recipient.h"

#include <QByteArray>
#include <QList>

// Several recipients in one field or one tool argument: numbers, contacts and groups separated by ";" or ",".

// The parts of a text, trimmed, empty ones left out.
QList<QByteArray> SplitRecipients(const QByteArray& text);
// True when the text names more than one recipient: a separator, or a group's name.
bool NamesSeveral(const QByteArray& text, const GroupList& groups);

// One recipient of a list after the groups and the contact names are resolved.
struct ListedRecipient {
    QByteArray label;   // as the list shows it: "number (name)" for a contact, else as given
    QByteArray number;  // the text a single send takes (the number part); empty when nothing was found
    QByteArray problem; // why nothing was found; empty when found
};
// Each part in order; a group gives its members (a member is a contact's name or a number). A part with a
// "(" is taken as the field shows a completed contact, its number before the bracket.
QList<ListedRecipient> ExpandRecipients(const QList<QByteArray>& parts, const ContactList& contacts,
                                        const GroupList& groups);

// The completion of the part being typed: the part after the last separator before the caret, completed as a single
// field would be; the parts before it are left alone.
CompletionState CompleteListPart(const QByteArray& text, int caret, const ContactList& contacts, bool shownBefore);
// Whether the completion runs for that part: as for a single field, on the part's own length.
bool ListCompletionRuns(bool completionAllowed, bool autocompletar, const QByteArray& text, int caret);
