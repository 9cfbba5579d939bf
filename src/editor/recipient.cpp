#include "editor/recipient.h"

#include <cstddef>

namespace {

constexpr int MaxSignificantDigits = 15;
constexpr int MaxHistoryItems = 8;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(const QByteArray& s) {
    for (char c : s) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

// Only A-Z fold, so accented capitals never match their lower-case forms.
QByteArray asciiLower(const QByteArray& s) {
    QByteArray out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

// A number as the user may write it: one optional "+", then digits. Leading zeros go, so "+34..." and "0034..."
// give the same digits. Empty on anything else, or when it would not survive as 15 significant digits.
QByteArray normaliseNumber(const QByteArray& s) {
    QByteArray digits = s.startsWith('+') ? s.mid(1) : s;
    if (digits.isEmpty() || !allDigits(digits))
        return {};
    int firstSignificant = 0;
    while (firstSignificant < digits.size() - 1 && digits.at(firstSignificant) == '0')
        ++firstSignificant;
    digits = digits.mid(firstSignificant);
    if (digits.size() > MaxSignificantDigits)
        return {};
    return digits;
}

bool isSpanishMobile(const QByteArray& s) {
    return (s.size() == 9 && s.startsWith('6')) || (s.size() == 11 && s.startsWith("34"));
}

// The three digits that name the operator, or empty when the text has none.
QByteArray prefixDigits(const QByteArray& text) {
    if (text.startsWith("346"))
        return text.mid(2, 3);
    if (text.startsWith("+346"))
        return text.mid(3, 3);
    if (text.startsWith('6'))
        return text.left(3);
    return {};
}

const int vodafonePrefixes[] = {600, 607, 610, 617, 627, 637, 647, 661, 662, 666, 667, 670, 677, 678, 687, 697};
const int orangePrefixes[] = {605, 615, 625, 635, 645, 651, 652, 653, 654, 655, 656, 657, 658, 665, 675, 685, 695};
const int movistarPrefixes[] = {606, 608, 609, 616, 618, 619, 620, 626, 628, 629, 630, 636, 638, 639,
                                646, 649, 650, 659, 660, 669, 676, 679, 680, 686, 689, 690, 696, 699};

template <std::size_t N> bool listed(const int (&prefixes)[N], int value) {
    for (int p : prefixes) {
        if (p == value)
            return true;
    }
    return false;
}

} // namespace

QByteArray NumberPart(const QByteArray& fieldText) {
    const int paren = fieldText.indexOf('(');
    return (paren < 0 ? fieldText : fieldText.left(paren)).trimmed();
}

NumberCheck TelefValido(const QByteArray& fieldText, int numberClass, int serviceIndex, RTelefono& r,
                        QByteArray& recipient, const std::function<bool()>& askForeignSpanish) {
    r.Valid = false;
    r.Prefix.clear();

    QByteArray s = NumberPart(fieldText);
    const QByteArray normalised = normaliseNumber(s);
    if (normalised.isEmpty()) {
        recipient = s;
        return NumberCheck::Invalid;
    }
    s = normalised;
    r.ServiceIndex = serviceIndex;

    NumberCheck result = NumberCheck::Invalid;
    switch (numberClass) {
    case 0:
        if (s.size() == 11 && s.startsWith("34"))
            s = s.mid(2);
        else if (s.size() != 9)
            break;
        if (s.startsWith('6')) {
            r.Prefix = s.left(3);
            result = NumberCheck::Valid;
        }
        break;
    case 1:
        if (s.size() < 9)
            break;
        if (s.size() == 9 && s.startsWith('6')) {
            r.Prefix = s.left(3);
            s = "34" + s;
        }
        result = NumberCheck::Valid;
        break;
    case 2:
        // Without anyone to confirm, a Spanish number is not sent through a foreign-only service.
        if (isSpanishMobile(s) && !(askForeignSpanish && askForeignSpanish()))
            result = NumberCheck::Abandoned;
        else
            result = NumberCheck::Valid;
        break;
    default:
        result = NumberCheck::Valid;
        break;
    }

    r.Valid = result == NumberCheck::Valid;
    recipient = s;
    return result;
}

QByteArray OperatorOf(const QByteArray& fieldText) {
    const QByteArray digits = prefixDigits(fieldText);
    if (digits.size() != 3 || !allDigits(digits))
        return {};
    const int value = digits.toInt();
    if (listed(vodafonePrefixes, value))
        return "Vodafone";
    if (listed(orangePrefixes, value))
        return "Orange";
    if (listed(movistarPrefixes, value))
        return "Movistar";
    return {};
}

QByteArray TitleFor(const QByteArray& baseTitle, const QByteArray& fieldText) {
    const QByteArray op = OperatorOf(fieldText);
    return op.isEmpty() ? baseTitle : baseTitle + " -" + op + "-";
}

QByteArray ExtraeNumero(const QByteArray& text) {
    const int pos = text.indexOf(" (");
    return pos < 0 ? text : text.left(pos);
}

QByteArray ExtraeNombreDesdeNumeroAgenda(const QByteArray& number, const ContactList& contacts) {
    for (const Contact& c : contacts) {
        if (c.Number == number)
            return c.Name;
    }
    // Numbers sent through international services carry the country code the address book usually lacks.
    if (number.size() == 11 && number.startsWith("34"))
        return ExtraeNombreDesdeNumeroAgenda(number.mid(2), contacts);
    return {};
}

QList<QByteArray> AnnotateHistory(const QList<QByteArray>& items, const ContactList& contacts) {
    QList<QByteArray> out;
    out.reserve(items.size());
    for (const QByteArray& item : items) {
        const QByteArray number = ExtraeNumero(item);
        const QByteArray name = ExtraeNombreDesdeNumeroAgenda(number, contacts);
        out.append(name.isEmpty() ? item : number + " (" + name + ")");
    }
    return out;
}

bool CompletionRuns(bool completionAllowed, bool autocompletar, const QByteArray& text) {
    return completionAllowed && autocompletar && text.size() >= 3;
}

CompletionState Complete(const QByteArray& text, int caret, const ContactList& contacts, bool shownBefore) {
    CompletionState st;
    st.text = text;
    st.selStart = caret;
    st.shown = shownBefore;

    const QByteArray lowerText = asciiLower(text);
    for (const Contact& c : contacts) {
        if (c.Number.startsWith(text)) {
            st.shown = true;
            st.text = c.Number + " (" + c.Name + ")";
            // The completed part stays selected, so the next typed character replaces it.
            st.selStart = qMin(caret, int(st.text.size()));
            st.selLength = int(st.text.size()) - st.selStart;
            return st;
        }
        if (asciiLower(c.Name) == lowerText) {
            st.shown = true;
            st.text = c.Number + " (" + c.Name + ")";
            st.selStart = int(st.text.size());
            st.selLength = 0;
            return st;
        }
        st.shown = false;
    }

    if (!st.shown) {
        // A name left over from an earlier completion or a history entry goes; only the number remains.
        const int paren = text.indexOf('(');
        if (paren >= 0)
            st.text = text.left(paren).trimmed();
        st.selStart = qBound(0, caret, int(st.text.size()));
        st.selLength = 0;
    }
    return st;
}

bool IsNewRecipient(const QList<QByteArray>& history, const QByteArray& text) {
    // An empty entry would be a prefix of every later number and stop the history from growing.
    if (text.isEmpty())
        return false;
    for (const QByteArray& item : history) {
        if (item.startsWith(text) || text.startsWith(item))
            return false;
    }
    return true;
}

bool AddToHistory(QList<QByteArray>& history, const QByteArray& text) {
    bool changed = false;
    if (IsNewRecipient(history, text)) {
        history.append(text);
        changed = true;
    }
    // The settings file may hold one entry more than a send keeps.
    while (history.size() > MaxHistoryItems) {
        history.removeFirst();
        changed = true;
    }
    return changed;
}
