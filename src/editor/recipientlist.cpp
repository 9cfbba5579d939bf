#include "editor/recipientlist.h"

#include "base/cp1252.h"

namespace {

bool isSeparator(char c) {
    return c == ';' || c == ',';
}

QByteArray asciiLower(QByteArray s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return s;
}

// A number as typed starts with a digit or "+"; the number check judges the rest.
bool looksLikeNumber(const QByteArray& s) {
    return !s.isEmpty() && (s.at(0) == '+' || (s.at(0) >= '0' && s.at(0) <= '9'));
}

ListedRecipient resolve(const QByteArray& part, const ContactList& contacts) {
    if (part.contains('('))
        return {part, NumberPart(part), {}};
    if (looksLikeNumber(part)) {
        const QByteArray name = ExtraeNombreDesdeNumeroAgenda(part, contacts);
        return {name.isEmpty() ? part : part + " (" + name + ")", part, {}};
    }
    const QByteArray wanted = asciiLower(part);
    for (const Contact& c : contacts) {
        if (asciiLower(c.Name) == wanted)
            return {c.Number + " (" + c.Name + ")", c.Number, {}};
    }
    return {part, {}, W("No es un número, un contacto ni un grupo")};
}

// Where the part at the caret begins: after the last separator before it and the spaces that follow.
int partStart(const QByteArray& text, int caret) {
    int start = qBound(0, caret, int(text.size()));
    while (start > 0 && !isSeparator(text.at(start - 1)))
        --start;
    if (start == 0)
        return 0;
    while (start < caret && text.at(start) == ' ')
        ++start;
    return start;
}

} // namespace

QList<QByteArray> SplitRecipients(const QByteArray& text) {
    QList<QByteArray> parts;
    qsizetype from = 0;
    int depth = 0; // a contact's name in brackets may hold a separator: "612345678 (Pérez, Juan)"
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) == '(')
            ++depth;
        else if (i < text.size() && text.at(i) == ')' && depth > 0)
            --depth;
        if (i == text.size() || (depth == 0 && isSeparator(text.at(i)))) {
            const QByteArray part = text.mid(from, i - from).trimmed();
            if (!part.isEmpty())
                parts.append(part);
            from = i + 1;
        }
    }
    return parts;
}

bool NamesSeveral(const QByteArray& text, const GroupList& groups) {
    int depth = 0;
    for (char c : text) {
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        else if (depth == 0 && isSeparator(c))
            return true;
    }
    return Groups::Find(groups, text.trimmed()) >= 0;
}

QList<ListedRecipient> ExpandRecipients(const QList<QByteArray>& parts, const ContactList& contacts,
                                        const GroupList& groups) {
    QList<ListedRecipient> out;
    for (const QByteArray& part : parts) {
        const int group = Groups::Find(groups, part);
        if (group < 0) {
            out.append(resolve(part, contacts));
            continue;
        }
        const QList<QByteArray>& members = groups.at(group).members;
        if (members.isEmpty())
            out.append({part, {}, "El grupo no tiene miembros"});
        for (const QByteArray& member : members)
            out.append(resolve(member.trimmed(), contacts));
    }
    return out;
}

bool ListCompletionRuns(bool completionAllowed, bool autocompletar, const QByteArray& text, int caret) {
    const int start = partStart(text, caret);
    return CompletionRuns(completionAllowed, autocompletar, text.mid(start));
}

CompletionState CompleteListPart(const QByteArray& text, int caret, const ContactList& contacts, bool shownBefore) {
    const int start = partStart(text, caret);
    if (start == 0)
        return Complete(text, caret, contacts, shownBefore);
    const QByteArray head = text.left(start);
    CompletionState st = Complete(text.mid(start), caret - start, contacts, shownBefore);
    st.text.prepend(head);
    st.selStart += start;
    return st;
}
