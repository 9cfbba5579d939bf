#pragma once

#include "editor/abbreviations.h"

#include <QByteArray>
#include <QObject>

class MessageEdit;
class QLabel;
class SmsEngine;

// The message field and its counter: abbreviation while typing, the phrases of F1..F9, the characters left (red
// when too many).
class MessageField : public QObject {
    Q_OBJECT
public:
    MessageField(SmsEngine& engine, MessageEdit* field, QLabel* counter);

    QByteArray text() const;
    void setText(const QByteArray& text);
    // TxtMensajeChange: abbreviates when the option is on, then counts.
    void change();
    // "Abreviar": abbreviates now, whatever the option says.
    void abbreviateNow();
    // The abbreviation list of the profile, taken up again after it changed.
    void rebuildAbbreviations();
    // Phrase 1..9 at the caret, within the limit.
    void insertPhrase(int phrase);

private:
    SmsEngine& m_engine;
    MessageEdit* m_field;
    QLabel* m_counter;
    AbbreviationTable m_abbreviations;
    bool m_inChange = false;
};
