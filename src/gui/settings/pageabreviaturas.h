#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <memory>

struct Options;
namespace Ui {
class PageAbreviaturas;
}

// Tab "Abreviaturas": the abbreviation list and the case option. The list box shows the profile's lines, which
// every edit changes in place, sorted; the message editor takes them up when the window closes.
class PageAbreviaturas : public QWidget {
    Q_OBJECT
public:
    PageAbreviaturas(QList<QByteArray>& lines, Options& options, QWidget* parent = nullptr);
    ~PageAbreviaturas() override;

    void refresh();
    // No selection, empty fields, "Reemplazar" and "Borrar" off: how the page looks whenever the window opens.
    void resetEditor();
    QStringList shownLines() const;
    // Replaces the whole list, as loading a file does.
    void replaceLines(QList<QByteArray> lines);

private:
    void ListAbrClick();
    void BotonAnadirClick();
    void BotonModificarClick();
    void BotonBorrarClick();
    void MenuCargarAbrClick();
    void MenuGuardarAbrClick();
    int selectedRow() const;
    void fillList();

    std::unique_ptr<Ui::PageAbreviaturas> ui;
    QList<QByteArray>& m_lines;
    QList<QByteArray> m_shown; // what the list box was last given, to see whether the profile changed elsewhere
    Options& m_options;
};
