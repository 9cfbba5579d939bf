#include "pagefields.h"

#include "base/cp1252.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSpinBox>

namespace PageFields {

QString text(const QByteArray& bytes) {
    return Cp1252::toUnicode(bytes);
}

QByteArray bytes(const QString& text) {
    return Cp1252::fromUnicode(text);
}

void bind(QLineEdit* edit, QByteArray& option) {
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&option](const QString& s) { option = bytes(s); });
}

void bind(QComboBox* editable, QByteArray& option) {
    QObject::connect(editable, &QComboBox::editTextChanged, editable,
                     [&option](const QString& s) { option = bytes(s); });
}

void bind(QAbstractButton* check, bool& option) {
    QObject::connect(check, &QAbstractButton::toggled, check, [&option](bool on) { option = on; });
}

void bind(QSpinBox* spin, int& option) {
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [&option](int value) { option = value; });
}

void show(QLineEdit* edit, const QByteArray& option) {
    const QString value = text(option);
    if (edit->text() == value)
        return; // keeps the cursor where it is
    const QSignalBlocker block(edit);
    edit->setText(value);
}

void show(QComboBox* editable, const QByteArray& option) {
    const QString value = text(option);
    if (editable->currentText() == value)
        return;
    const QSignalBlocker block(editable);
    editable->setEditText(value);
}

void show(QAbstractButton* check, bool option) {
    const QSignalBlocker block(check);
    check->setChecked(option);
}

void show(QSpinBox* spin, int option) {
    const QSignalBlocker block(spin);
    spin->setValue(option);
}

bool isClick(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    return mouse->button() == Qt::LeftButton && widget && widget->rect().contains(mouse->position().toPoint());
}

} // namespace PageFields
