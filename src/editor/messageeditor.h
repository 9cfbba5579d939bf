#pragma once

#include "editor/abbreviations.h"

#include <QByteArray>
#include <Qt>

// The message field's logic: abbreviating, the characters-left counter, phrases and the hidden key chords.
// Texts are Windows-1252 bytes with CR LF line breaks; a caret is 0-based like SelStart.

struct EditResult {
    QByteArray text;
    int caret = 0;
    bool changed = false; // false: text and caret are exactly the ones given
};

// The abbreviation step as it runs while typing: the leftmost occurrence of the first pair (in table order) whose
// Word occurs anywhere is replaced, again and again until no Word occurs. Without caseSensitive only A-Z are
// folded, so accented capitals must match exactly. The caret follows the first replacement only:
// caret - length(Word) + length(Abbreviation), kept within the final text. Stops after at most
// MaxAbbreviationReplacements(text.size()) replacements, so pairs that feed themselves or each other end.
EditResult Abbreviate(const QByteArray& text, int caret, const AbbreviationTable& table, bool caseSensitive);
int MaxAbbreviationReplacements(qsizetype textLength);

// maxLength - length; CR and LF count one each. 0 means no limit, so any text gives a negative number.
int CharactersLeft(int maxLength, const QByteArray& text);
// The counter's caption: a blank and the signed number, " 130", " -4".
QByteArray CounterCaption(int left);

// A function key's phrase goes in at the caret (a selection stays) when it fits in maxLength or maxLength is 0;
// the caret goes after it. An empty or unfitting phrase changes nothing. The window then writes the text (which
// abbreviates it) and afterwards sets this caret.
EditResult InsertPhrase(const QByteArray& text, int caret, const QByteArray& phrase, int maxLength);

enum class EditorChord { None, DebugToggle, BetaDownload, ForcedDownload, RevealAll, RevealSmsAc, Phrase };

struct ChordAction {
    bool debugToggle = false;               // Ctrl+Shift+D; may come with no other action
    EditorChord action = EditorChord::None; // never DebugToggle here; debugToggle carries it
    int phrase = 0;                         // 1..9 with EditorChord::Phrase
};

// The hidden chords and phrase keys of the message field, tested in order:
//   Ctrl+Shift+D  debug toggle, then the next rows are still tested
//   Ctrl+Shift+B  beta download        Ctrl+Shift+A  forced download
//   Ctrl+Shift+O  reveal all           Ctrl+S        reveal SMS.ac (also with Shift: the O row did not apply)
//   F1..F9        phrase 1..9
// A chord needs its modifiers held and its letter as the event's key; further modifiers (Alt, Meta) do not stop
// it, as only "these keys are held" counts. F1..F9 give their phrase whatever modifiers are held: the event has
// one key, so no letter chord can have applied. An auto-repeated event gives nothing.
ChordAction ClassifyEditorKey(int qtKey, Qt::KeyboardModifiers modifiers, bool autoRepeat);
