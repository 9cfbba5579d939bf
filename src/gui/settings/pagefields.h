#pragma once

#include <QByteArray>
#include <QString>

class QAbstractButton;
class QComboBox;
class QEvent;
class QLineEdit;
class QObject;
class QSpinBox;

// What the configuration pages share. A control bound to an option writes it on every change, so the option is
// the only copy and the engine reads what the window shows; show() puts an option back into its control without
// running any change handler.
namespace PageFields {

QString text(const QByteArray& bytes); // Windows-1252 to the window's text
QByteArray bytes(const QString& text); // and back; characters outside the code page become "?"

void bind(QLineEdit* edit, QByteArray& option);
void bind(QComboBox* editable, QByteArray& option);
void bind(QAbstractButton* check, bool& option);
void bind(QSpinBox* spin, int& option);

void show(QLineEdit* edit, const QByteArray& option);
void show(QComboBox* editable, const QByteArray& option);
void show(QAbstractButton* check, bool option);
void show(QSpinBox* spin, int option);

// A left click released over the control itself (panels and pictures have no clicked signal).
bool isClick(QObject* watched, QEvent* event);

} // namespace PageFields
