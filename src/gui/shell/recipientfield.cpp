#include "recipientfield.h"

#include "recipientcombo.h"

#include "base/cp1252.h"
#include "editor/recipient.h"
#include "editor/recipientlist.h"
#include "engine/smsengine.h"

#include <QKeyEvent>
#include <QLineEdit>

RecipientField::RecipientField(SmsEngine& engine, RecipientCombo* field)
    : QObject(field), m_engine(engine), m_field(field) {
    m_field->setCompleter(nullptr);
    m_field->lineEdit()->installEventFilter(this);
    m_field->installEventFilter(this);
    connect(m_field, &QComboBox::textActivated, this, &RecipientField::change);
    connect(m_field->lineEdit(), &QLineEdit::textEdited, this, &RecipientField::change);
    connect(m_field, &RecipientCombo::aboutToDropDown, this, &RecipientField::dropDown);
}

QByteArray RecipientField::text() const {
    return Cp1252::fromUnicode(m_field->currentText());
}

void RecipientField::change() {
    const QByteArray typed = text();
    QLineEdit* edit = m_field->lineEdit();
    // In a list of several recipients only the part being typed is completed.
    if (ListCompletionRuns(m_completionAllowed, m_engine.options().Autocompletar, typed, edit->cursorPosition())) {
        const CompletionState st =
            CompleteListPart(typed, edit->cursorPosition(), m_engine.profile().contacts, m_completionShown);
        m_completionShown = st.shown;
        const QSignalBlocker block(m_field);
        if (st.text != typed)
            m_field->setEditText(Cp1252::toUnicode(st.text));
        if (st.selLength > 0)
            edit->setSelection(st.selStart, st.selLength);
        else
            edit->setCursorPosition(st.selStart);
    }
    Q_EMIT changed(text());
}

void RecipientField::choose(const QByteArray& number) {
    const QSignalBlocker block(m_field);
    m_field->setEditText(Cp1252::toUnicode(number));
    m_completionAllowed = true;
    change();
    m_field->lineEdit()->deselect();
}

void RecipientField::reuse(const QByteArray& recipient, bool completion) {
    m_field->setEditText(Cp1252::toUnicode(recipient));
    if (completion) {
        m_completionAllowed = true;
        change();
    }
}

void RecipientField::clearHistory() {
    m_engine.profile().recipientHistory.clear();
    const QSignalBlocker block(m_field);
    m_field->clear();
    m_field->setEditText(QString());
    change();
}

void RecipientField::syncHistory() {
    QStringList items;
    for (const QByteArray& h : m_engine.profile().recipientHistory)
        items << Cp1252::toUnicode(h);
    QStringList shown;
    for (int i = 0; i < m_field->count(); ++i)
        shown << m_field->itemText(i);
    if (items == shown)
        return;
    const QString typed = m_field->currentText();
    const QSignalBlocker block(m_field);
    m_field->clear();
    m_field->addItems(items);
    m_field->setCurrentIndex(-1);
    m_field->setEditText(typed);
}

void RecipientField::dropDown() {
    const QList<QByteArray> annotated =
        AnnotateHistory(m_engine.profile().recipientHistory, m_engine.profile().contacts);
    const QString typed = m_field->currentText();
    const QSignalBlocker block(m_field);
    for (int i = 0; i < annotated.size() && i < m_field->count(); ++i)
        m_field->setItemText(i, Cp1252::toUnicode(annotated[i]));
    m_engine.profile().recipientHistory = annotated;
    m_field->setEditText(typed);
}

void RecipientField::keyDown(QKeyEvent* event) {
    m_completionShown = false;
    if (m_engine.options().Autocompletar)
        m_completionAllowed = true;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT returnPressed();
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_completionAllowed = false;
        break;
    default:
        break;
    }
}

bool RecipientField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT doubleClicked();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        keyDown(key);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            m_completionAllowed = false;
            return true; // the history is not stepped through with the arrow keys
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
    }
    return QObject::eventFilter(watched, event);
}
