#include "messageedit.h"

#include "base/cp1252.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

namespace {

QString crlf(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// A line break counts twice: the program sends it as CR LF.
int len8(const QString& s) {
    return int(s.size() + s.count(QLatin1Char('\n')) + s.count(QChar::ParagraphSeparator) +
               s.count(QChar::LineSeparator));
}

// The text without the characters that would go out as "?".
QString sendable(const QString& text) {
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString c(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c += text[++i];
        if (Cp1252::unrepresentable(c).isEmpty())
            kept += c;
    }
    return kept;
}

} // namespace

MessageEdit::MessageEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
}

QString MessageEdit::rawText() const {
    // toPlainText() would turn a no-break space into a blank.
    QString t = document()->toRawText();
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return t;
}

QByteArray MessageEdit::text8() const {
    return Cp1252::fromUnicode(crlf(rawText()));
}

int MessageEdit::length8() const {
    return len8(rawText());
}

void MessageEdit::setText8(const QByteArray& text) {
    QString t = Cp1252::toUnicode(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(t);
}

int MessageEdit::caret8() const {
    const int pos = textCursor().position();
    return pos + int(toPlainText().left(pos).count(QLatin1Char('\n')));
}

void MessageEdit::setCaret8(int position) {
    const QString t = toPlainText();
    int p8 = 0;
    int p = 0;
    while (p < t.size() && p8 < position) {
        p8 += t.at(p) == QLatin1Char('\n') ? 2 : 1;
        ++p;
    }
    QTextCursor c = textCursor();
    c.setPosition(p);
    setTextCursor(c);
}

int MessageEdit::room() const {
    return m_maxLength - (length8() - len8(textCursor().selectedText()));
}

bool MessageEdit::fits(const QString& inserted) const {
    return m_maxLength <= 0 || len8(inserted) <= room();
}

void MessageEdit::keyPressEvent(QKeyEvent* event) {
    Q_EMIT keyDown(event);
    if (event->isAccepted() == false)
        return;
    QString inserted = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        inserted = QStringLiteral("\n");
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const bool typing =
        !command && !inserted.isEmpty() && (inserted.at(0).isPrint() || inserted == QStringLiteral("\n"));
    // A character Windows-1252 cannot hold would go out as "?": refused, as an 8-bit edit control would.
    if ((typing && !fits(inserted)) || (!command && sendable(inserted) != inserted))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void MessageEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Characters the code page cannot hold are dropped; what does not fit is cut at the limit, never half a line
    // break.
    QString text = sendable(source->text());
    if (text == source->text() && fits(text)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int left = room();
    int keep = m_maxLength <= 0 ? int(text.size()) : 0; // no limit: all of it
    while (keep < text.size()) {
        const int need = text.at(keep) == QLatin1Char('\n') ? 2 : 1;
        if (need > left)
            break;
        left -= need;
        ++keep;
    }
    if (keep == 0)
        return;
    QTextCursor c = textCursor();
    c.insertText(text.left(keep));
    setTextCursor(c);
}

void MessageEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = sendable(event->commitString());
    if (commit == event->commitString())
        return QPlainTextEdit::inputMethodEvent(event);
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    kept.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&kept);
}
