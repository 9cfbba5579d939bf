#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QWidget;

// The program's own colour scheme and skins. Colours are 0x00BBGGRR.
namespace Appearance {

// The program's font: Liberation Sans at 11 pixels stands in for "MS Sans Serif". Windows set it before they
// build their controls, so that no control has to be laid out twice.
QFont programFont();

QColor toQColor(unsigned bgr);
unsigned fromQColor(const QColor& colour);

// Background and text colour of one control. Set on the control itself, so a skin never overrides them.
void paint(QWidget* widget, unsigned background, unsigned text);
// The colours a control is painted in while enabled.
unsigned backgroundOf(const QWidget* widget);
unsigned textOf(const QWidget* widget);
// The kinds of control the scheme reaches in the secondary windows: exactly a memo, drop-down box, one-line edit
// field or list box (not a class derived from them).
bool takesScheme(const QWidget* widget);
// Paints every direct child of parent that takes the scheme.
void paintChildren(QWidget* parent, unsigned background, unsigned text);

// One of the program's own icons ("tarvelo", "borrar", "configurar", "tray1".."tray3") from its bitmaps at each size,
// read as PNG: no image or icon plugin is loaded for it, which keeps them off the start.
QIcon icon(const QString& name);

// Password fields show "*" for each character.
void maskPassword(QWidget* lineEdit);

// Loads a skin (a Qt style sheet) for the whole program; an empty or missing path gives the built-in skin.
// Returns the path in use, empty for the built-in one.
QString applySkin(const QString& path);
// The application style sheet a skin's text becomes.
QString sheetFor(const QString& skinText);
QString builtInSkin();

} // namespace Appearance
