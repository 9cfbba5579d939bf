#include "messagefield.h"

#include "appearance.h"
#include "messageedit.h"

#include "base/cp1252.h"
#include "editor/messageeditor.h"
#include "engine/smsengine.h"

#include <QLabel>

MessageField::MessageField(SmsEngine& engine, MessageEdit* field, QLabel* counter)
    : QObject(field), m_engine(engine), m_field(field), m_counter(counter) {
    connect(m_field, &QPlainTextEdit::textChanged, this, &MessageField::change);
}

QByteArray MessageField::text() const {
    return m_field->text8();
}

void MessageField::setText(const QByteArray& text) {
    m_field->setText8(text);
}

void MessageField::change() {
    if (m_inChange)
        return;
    m_inChange = true;
    if (m_engine.options().Abreviar) {
        const EditResult r =
            Abbreviate(m_field->text8(), m_field->caret8(), m_abbreviations, m_engine.options().CaseSensitive);
        if (r.changed) {
            m_field->setText8(r.text);
            m_field->setCaret8(r.caret);
        }
    }
    const int left = CharactersLeft(m_engine.view().maxLength, m_field->text8());
    m_counter->setText(Cp1252::toUnicode(CounterCaption(left)));
    // Red when negative, else the message field's text colour, so that it follows the scheme.
    Appearance::paint(m_counter, Appearance::backgroundOf(m_counter), left < 0 ? 255u : Appearance::textOf(m_field));
    m_inChange = false;
}

void MessageField::abbreviateNow() {
    const bool was = m_engine.options().Abreviar;
    m_engine.options().Abreviar = true;
    change();
    m_engine.options().Abreviar = was;
    m_field->setFocus();
}

void MessageField::rebuildAbbreviations() {
    m_abbreviations = BuildAbbreviationTable(m_engine.profile().abbreviationLines);
}

void MessageField::insertPhrase(int phrase) {
    const EditResult r = InsertPhrase(m_field->text8(), m_field->caret8(),
                                      m_engine.options().Frases[size_t(phrase - 1)], m_engine.view().maxLength);
    if (r.changed) {
        m_field->setText8(r.text); // runs the change handler: phrases are abbreviated too
        m_field->setCaret8(qMin(r.caret, m_field->length8()));
    }
}
