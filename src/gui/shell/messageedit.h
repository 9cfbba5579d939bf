#pragma once

#include <QByteArray>
#include <QPlainTextEdit>

// The message field. It holds line breaks as one character while the program counts them as CR LF, so lengths
// and caret positions are converted here. Typed text beyond the maximum is refused and pasted text is cut at it,
// as an edit control does; text written by the program is not cut. Tab moves the focus and never enters the text.
// Characters that Windows-1252 cannot hold are refused as typed or pasted, so the field shows what will be sent.
class MessageEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MessageEdit(QWidget* parent = nullptr);

    void setMaxLength(int max) { m_maxLength = max; }
    int maxLength() const { return m_maxLength; }

    // The text as the program's 8-bit text with CR LF line breaks, and its length.
    QByteArray text8() const;
    int length8() const;
    void setText8(const QByteArray& text);
    // The caret as a position in the CR LF text.
    int caret8() const;
    void setCaret8(int position);

Q_SIGNALS:
    void keyDown(QKeyEvent* event); // before the field handles the key

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The text as the document holds it (a no-break space stays one), with "\n" between lines.
    QString rawText() const;
    // How many characters, counted as the program counts them, may still be inserted in place of the selection.
    int room() const;
    bool fits(const QString& inserted) const;
    int m_maxLength = 0;
};
