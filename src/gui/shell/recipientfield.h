#pragma once

#include <QByteArray>
#include <QObject>

class QKeyEvent;
class RecipientCombo;
class SmsEngine;

// The recipient field: completion from the address book while typing, the history of recent numbers below it
// (annotated with the contacts' names when it drops down), and the keys it takes for itself.
class RecipientField : public QObject {
    Q_OBJECT
public:
    RecipientField(SmsEngine& engine, RecipientCombo* field);

    QByteArray text() const;
    // TxtTelefChange: completes what was typed when completion may run, then says what the field holds.
    void change();
    // A number from the address book: its bare number, then completed with its name.
    void choose(const QByteArray& number);
    // A row of the send log taken up again.
    void reuse(const QByteArray& recipient, bool completion);
    // "Borrar historial de teléfonos".
    void clearHistory();
    // The engine's history shown in the drop-down list.
    void syncHistory();
    void dropDown();

Q_SIGNALS:
    void changed(const QByteArray& text); // the window title follows the operator of the number
    void returnPressed();
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keyDown(QKeyEvent* event);

    SmsEngine& m_engine;
    RecipientCombo* m_field;
    bool m_completionAllowed = false;
    bool m_completionShown = false;
};
