#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class QWidget;

// Every standard dialog a window opens goes through here: message boxes, yes/no questions, input boxes, file and
// colour dialogs. Tests switch the dialogs to scripted answers: then nothing is shown, each call takes the next
// prepared answer and every call is recorded.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Error, Question };

    static void message(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Tarvelo"),
                        Icon icon = Icon::Information);
    // "Sí" and "No"; true for "Sí".
    static bool question(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Tarvelo"),
                         Icon icon = Icon::Question);
    // false when cancelled; value comes in as the proposed text and goes out as typed. hidden: a password field.
    static bool input(QWidget* parent, const QString& caption, const QString& prompt, QString& value,
                      bool hidden = false);
    // Empty when cancelled.
    static QString openFile(QWidget* parent, const QString& filter, const QString& caption = {},
                            const QString& folder = {});
    static QString saveFile(QWidget* parent, const QString& filter, const QString& caption = {},
                            const QString& folder = {});
    // The save dialog of an export by type (filter: one or more types separated by ";;"): a name typed without an
    // extension takes the one of the type chosen. Empty when cancelled. A scripted answer is the path, or the path
    // and the chosen type as a QStringList (the first type when not given).
    static QString exportFile(QWidget* parent, const QString& filter, const QString& caption = {});
    // The rule of exportFile: a file name without any "." gets the first extension of type ("Archivos HTML
    // (*.html)" gives ".html"); any other path comes back as it is.
    static QString withTypeExtension(const QString& path, const QString& type);
    // No colour preset; nullopt when cancelled.
    static std::optional<QColor> colour(QWidget* parent);

    // For tests.
    struct Shown {
        QString kind; // "message", "question", "input", "open", "save", "colour"
        QString caption;
        QString text;
        Icon icon = Icon::None;
        bool hidden = false; // an input box that masks what is typed
    };
    // From now on no dialog is shown; answers come from setNextAnswer. Turning it off forgets answers and records.
    static void setScripted(bool on);
    static bool scripted();
    // The answer of the next dialog: bool for a question, QString for an input or a file (an invalid QVariant
    // cancels; see exportFile for the chosen type), QColor for a colour. Without a prepared answer a question says No
    // and the others are cancelled.
    static void setNextAnswer(const QVariant& answer);
    static QList<Shown> shown();
    static void clearShown();

private:
    static std::optional<QVariant> takeAnswer(const Shown& shown);
};
