#include "editor/messageeditor.h"

#include "base/httpfunctions.h"

#include <algorithm>
#include <limits>

namespace {

int clampTo(qsizetype value, qsizetype low, qsizetype high) {
    return int(std::clamp(value, low, high));
}

} // namespace

int MaxAbbreviationReplacements(qsizetype textLength) {
    // Each replacement removes at least one occurrence of a Word unless pairs feed each other (a -> ab, or x -> y
    // with y -> x). Four per original character leaves room for chains like a -> b -> c and ends any such loop
    // after a fixed, text-determined count, so the result stays deterministic.
    const qsizetype bound = std::max<qsizetype>(64, 4 * textLength);
    return int(std::min<qsizetype>(bound, std::numeric_limits<int>::max()));
}

EditResult Abbreviate(const QByteArray& text, int caret, const AbbreviationTable& table, bool caseSensitive) {
    EditResult result{text, caret, false};
    if (table.isEmpty() || text.isEmpty())
        return result;

    // Without case, search a lowered copy kept in step with the text; lowering A-Z is byte-wise, so the copy's
    // positions are the text's.
    QList<QByteArray> words;
    QList<QByteArray> loweredAbbreviations;
    words.reserve(table.size());
    for (const Abbreviation& pair : table) {
        words.append(caseSensitive ? pair.Word : AsciiLower(pair.Word));
        if (!caseSensitive)
            loweredAbbreviations.append(AsciiLower(pair.Abbreviation));
    }
    QByteArray& current = result.text;
    QByteArray searched = caseSensitive ? QByteArray() : AsciiLower(current);
    const QByteArray& haystack = caseSensitive ? current : searched;

    const int limit = MaxAbbreviationReplacements(text.size());
    qsizetype firstCaret = 0;
    for (int done = 0; done < limit; ++done) {
        qsizetype at = -1;
        qsizetype j = 0;
        for (; j < table.size(); ++j) {
            if (words[j].isEmpty())
                continue; // a line without "--->" never matches
            at = haystack.indexOf(words[j]);
            if (at >= 0)
                break;
        }
        if (at < 0)
            break;
        const Abbreviation& pair = table[j];
        current.replace(at, pair.Word.size(), pair.Abbreviation);
        if (!caseSensitive)
            searched.replace(at, pair.Word.size(), loweredAbbreviations[j]);
        if (!result.changed)
            firstCaret = qsizetype(caret) - pair.Word.size() + pair.Abbreviation.size();
        result.changed = true;
    }
    if (result.changed)
        result.caret = clampTo(firstCaret, 0, current.size());
    return result;
}

int CharactersLeft(int maxLength, const QByteArray& text) {
    const qint64 left = qint64(maxLength) - qint64(text.size());
    return int(std::clamp<qint64>(left, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QByteArray CounterCaption(int left) {
    return " " + QByteArray::number(left);
}

EditResult InsertPhrase(const QByteArray& text, int caret, const QByteArray& phrase, int maxLength) {
    EditResult result{text, caret, false};
    if (phrase.isEmpty())
        return result;
    if (maxLength != 0 && qint64(phrase.size()) + qint64(text.size()) > qint64(maxLength))
        return result;
    const qsizetype at = std::clamp<qsizetype>(caret, 0, text.size());
    result.text = text.left(at) + phrase + text.mid(at);
    result.caret = clampTo(at + phrase.size(), 0, std::numeric_limits<int>::max());
    result.changed = true;
    return result;
}

ChordAction ClassifyEditorKey(int qtKey, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    ChordAction result;
    if (autoRepeat)
        return result;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool ctrlShift = ctrl && modifiers.testFlag(Qt::ShiftModifier);

    if (ctrlShift && qtKey == Qt::Key_D)
        result.debugToggle = true; // and the rows below are still tested
    if (ctrlShift && qtKey == Qt::Key_B) {
        result.action = EditorChord::BetaDownload;
        return result;
    }
    if (ctrlShift && qtKey == Qt::Key_A) {
        result.action = EditorChord::ForcedDownload;
        return result;
    }
    const bool revealAll = ctrlShift && qtKey == Qt::Key_O;
    if (revealAll)
        result.action = EditorChord::RevealAll;
    else if (ctrl && qtKey == Qt::Key_S)
        result.action = EditorChord::RevealSmsAc;
    if (result.debugToggle || result.action != EditorChord::None)
        return result;

    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F9) {
        result.action = EditorChord::Phrase;
        result.phrase = qtKey - Qt::Key_F1 + 1;
    }
    return result;
}
