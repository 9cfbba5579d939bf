#include "dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextLayout>

namespace {

bool g_scripted = false;
QList<QVariant> g_answers;
QList<Dialogs::Shown> g_shown;

QMessageBox::Icon boxIcon(Dialogs::Icon icon) {
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The first extension of a dialog's type: "html" for "Archivos HTML (*.html)"; empty when it names none.
QString extensionOf(const QString& type) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    return pattern.match(type).captured(1);
}

// The text with line breaks where it would run wider than width; a word wider than that keeps a line of its own.
QString brokenIntoLines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        const qsizetype before = lines.size();
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
        if (lines.size() == before)
            lines << QString(); // an empty line stays
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

std::optional<QVariant> Dialogs::takeAnswer(const Shown& shown) {
    if (!g_scripted)
        return std::nullopt;
    g_shown.append(shown);
    return g_answers.isEmpty() ? QVariant() : g_answers.takeFirst();
}

void Dialogs::message(QWidget* parent, const QString& text, const QString& caption, Icon icon) {
    if (takeAnswer({QStringLiteral("message"), caption, text, icon}))
        return;
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool Dialogs::question(QWidget* parent, const QString& text, const QString& caption, Icon icon) {
    if (const auto answer = takeAnswer({QStringLiteral("question"), caption, text, icon}))
        return answer->toBool();
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    box.exec();
    return box.clickedButton() == yes;
}

bool Dialogs::input(QWidget* parent, const QString& caption, const QString& prompt, QString& value, bool hidden) {
    if (const auto answer = takeAnswer({QStringLiteral("input"), caption, prompt, Icon::None, hidden})) {
        if (!answer->isValid())
            return false;
        value = answer->toString();
        return true;
    }
    QInputDialog box(parent);
    box.setWindowTitle(caption);
    box.setTextValue(value);
    if (hidden) {
        box.setTextEchoMode(QLineEdit::Password);
        box.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42 }")); // "*" as in every field
    }
    // A long prompt is broken into lines as wide as the box is without it, instead of stretching the box into one
    // line across the screen. (Sizing the box also lays it out.)
    box.setLabelText(QString());
    box.adjustSize();
    const QLabel* label = box.findChild<QLabel*>();
    if (label && box.layout()) {
        const QMargins margins = box.layout()->contentsMargins();
        box.setLabelText(brokenIntoLines(prompt, label->font(), box.width() - margins.left() - margins.right()));
    } else {
        box.setLabelText(prompt);
    }
    box.adjustSize();
    if (box.exec() != QDialog::Accepted)
        return false;
    value = box.textValue();
    return true;
}

QString Dialogs::openFile(QWidget* parent, const QString& filter, const QString& caption, const QString& folder) {
    if (const auto answer = takeAnswer({QStringLiteral("open"), caption, filter, Icon::None}))
        return answer->toString();
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString Dialogs::saveFile(QWidget* parent, const QString& filter, const QString& caption, const QString& folder) {
    if (const auto answer = takeAnswer({QStringLiteral("save"), caption, filter, Icon::None}))
        return answer->toString();
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QString Dialogs::exportFile(QWidget* parent, const QString& filter, const QString& caption) {
    QString path;
    QString type;
    if (const auto answer = takeAnswer({QStringLiteral("save"), caption, filter, Icon::None})) {
        const QStringList parts = answer->toStringList();
        path = parts.value(0);
        type = parts.size() > 1 ? parts.at(1) : filter.section(QStringLiteral(";;"), 0, 0);
    } else {
        // The dialog adds the extension itself, so that it asks before replacing the file the name stands for.
        QFileDialog dialog(parent, caption, QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(extensionOf(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& chosen) { dialog.setDefaultSuffix(extensionOf(chosen)); });
        if (dialog.exec() != QDialog::Accepted)
            return {};
        path = dialog.selectedFiles().value(0);
        type = dialog.selectedNameFilter();
    }
    return path.isEmpty() ? QString() : withTypeExtension(path, type);
}

QString Dialogs::withTypeExtension(const QString& path, const QString& type) {
    const QString extension = extensionOf(type);
    const QString name = QFileInfo(path).fileName();
    if (extension.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + extension;
}

std::optional<QColor> Dialogs::colour(QWidget* parent) {
    if (const auto answer = takeAnswer({QStringLiteral("colour"), QString(), QString(), Icon::None})) {
        if (!answer->isValid())
            return std::nullopt;
        return answer->value<QColor>();
    }
    // No colour preset: the dialog opens on its own default.
    const QColor chosen = QColorDialog::getColor(QColor(), parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void Dialogs::setScripted(bool on) {
    g_scripted = on;
    g_answers.clear();
    g_shown.clear();
}

bool Dialogs::scripted() {
    return g_scripted;
}

void Dialogs::setNextAnswer(const QVariant& answer) {
    g_answers.append(answer);
}

QList<Dialogs::Shown> Dialogs::shown() {
    return g_shown;
}

void Dialogs::clearShown() {
    g_shown.clear();
}
