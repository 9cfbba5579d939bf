#include "appearance.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <QPlainTextEdit>
#include <QTextEdit>
#include <array>
#include <map>

namespace {

// The program's icons from their bitmaps at 16, 24, 32 and 48 pixels, each read as PNG when a size of it is first
// drawn: no image or icon plugin is loaded and nothing is decoded before it is shown.
class PngIconEngine : public QIconEngine {
public:
    explicit PngIconEngine(QString name) : m_name(std::move(name)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int want = qMax(size.width(), size.height());
        int pick = kSizes.back();
        for (int s : kSizes) {
            if (s >= want) {
                pick = s;
                break;
            }
        }
        QPixmap& cached = m_pixmaps[pick];
        if (cached.isNull())
            cached.load(QStringLiteral(":/icons/%1-%2.png").arg(m_name).arg(pick), "PNG");
        QPixmap result = cached.size() == size || cached.isNull()
                             ? cached
                             : cached.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal && !result.isNull()) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            result = QApplication::style()->generatedIconPixmap(mode, result, &option);
        }
        return result;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap p = pixmap(rect.size() * ratio, mode, state);
        p.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, p);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = qMin(qMin(size.width(), size.height()), kSizes.back());
        return QSize(side, side);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int s : kSizes)
            sizes << QSize(s, s);
        return sizes;
    }
    QIconEngine* clone() const override { return new PngIconEngine(m_name); }
    QString key() const override { return QStringLiteral("tarvelo-png"); }

private:
    static constexpr std::array<int, 4> kSizes{16, 24, 32, 48};
    QString m_name;
    std::map<int, QPixmap> m_pixmaps;
};

} // namespace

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

QIcon icon(const QString& name) {
    return QIcon(new PngIconEngine(name));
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
