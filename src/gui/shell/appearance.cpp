#include "appearance.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace Appearance {

QFont programFont() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    return f;
}

QColor toQColor(unsigned c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

unsigned fromQColor(const QColor& c) {
    return unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16;
}

void paint(QWidget* w, unsigned background, unsigned text) {
    // The palette for whoever reads it, the widget's own style sheet so that a skin cannot override it.
    QPalette p = w->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        p.setColor(role, toQColor(background));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(group, role, toQColor(text));
    }
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(0xd4, 0xd0, 0xc8));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    if (p != w->palette())
        w->setPalette(p);
    const QString bg = toQColor(background).name();
    const QString fg = toQColor(text).name();
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    QString extra;
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->echoMode() == QLineEdit::Password)
        extra = QStringLiteral(" lineedit-password-character: 42;"); // "*" for each character
    if (qobject_cast<QLabel*>(w))
        extra = QStringLiteral(" border: 1px inset #808080;"); // the lowered bevel of the counter panels
    // A disabled control must look disabled whatever the scheme: the system's greyed face and text.
    QString sheet = QStringLiteral("%1 { background-color: %2; color: %3;%4 } %1:disabled { background-color: "
                                   "#d4d0c8; color: #808080; }")
                        .arg(cls, bg, fg, extra);
    if (qobject_cast<QComboBox*>(w))
        sheet += QStringLiteral(" QComboBox QAbstractItemView { background-color: %1; color: %2; }").arg(bg, fg);
    if (w->styleSheet() != sheet) // every new style sheet re-polishes the control
        w->setStyleSheet(sheet);
    w->setAutoFillBackground(true);
}

unsigned backgroundOf(const QWidget* w) {
    return fromQColor(w->palette().color(QPalette::Active, QPalette::Window));
}

unsigned textOf(const QWidget* w) {
    return fromQColor(w->palette().color(QPalette::Active, QPalette::Text));
}

void maskPassword(QWidget* w) {
    w->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

bool takesScheme(const QWidget* w) {
    const QMetaObject* m = w->metaObject();
    return m == &QPlainTextEdit::staticMetaObject || m == &QTextEdit::staticMetaObject ||
           m == &QComboBox::staticMetaObject || m == &QLineEdit::staticMetaObject ||
           m == &QListWidget::staticMetaObject;
}

void paintChildren(QWidget* parent, unsigned background, unsigned text) {
    for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (takesScheme(w))
            paint(w, background, text);
    }
}

QString builtInSkin() {
    QFile f(QStringLiteral(":/skins/tarvelo.qss"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

namespace {

// Password fields show "*" under every skin; a field's own rule does not survive an application style sheet.
const QString kPasswordRule = QStringLiteral("\nQLineEdit { lineedit-password-character: 42; }\n");

} // namespace

QString sheetFor(const QString& skinText) {
    return skinText + kPasswordRule;
}

QString applySkin(const QString& path) {
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            qApp->setStyleSheet(sheetFor(QString::fromUtf8(f.readAll())));
            return path;
        }
    }
    qApp->setStyleSheet(sheetFor(builtInSkin()));
    return QString();
}

} // namespace Appearance
