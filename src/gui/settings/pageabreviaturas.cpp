#include "pageabreviaturas.h"

#include "pagefields.h"
#include "ui_PageAbreviaturas.h"

#include "gui/shell/dialogs.h"

#include "base/atomicfile.h"
#include "editor/abbreviations.h"
#include "settings/options.h"
#include "settings/settingsfile.h"

#include <QDir>
#include <QSignalBlocker>

namespace {

const QString kSeparator = QStringLiteral("--->");
const QString kFilter = QStringLiteral("Archivos de abreviaturas (*.ini)");

} // namespace

using PageFields::bytes;
using PageFields::text;

PageAbreviaturas::PageAbreviaturas(QList<QByteArray>& lines, Options& options, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::PageAbreviaturas>()), m_lines(lines), m_options(options) {
    ui->setupUi(this);
    connect(ui->ListAbr, &QListWidget::itemSelectionChanged, this, &PageAbreviaturas::ListAbrClick);
    // A click on the selected line brings back its texts after they were edited.
    connect(ui->ListAbr, &QListWidget::itemClicked, this, &PageAbreviaturas::ListAbrClick);
    connect(ui->ListAbr, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ui->PopupAbr->popup(ui->ListAbr->viewport()->mapToGlobal(pos)); });
    connect(ui->MenuCargarAbr, &QAction::triggered, this, &PageAbreviaturas::MenuCargarAbrClick);
    connect(ui->MenuGuardarAbr, &QAction::triggered, this, &PageAbreviaturas::MenuGuardarAbrClick);
    connect(ui->BotonAnadir, &QPushButton::clicked, this, &PageAbreviaturas::BotonAnadirClick);
    connect(ui->BotonModificar, &QPushButton::clicked, this, &PageAbreviaturas::BotonModificarClick);
    connect(ui->BotonBorrar, &QPushButton::clicked, this, &PageAbreviaturas::BotonBorrarClick);
    connect(ui->TxtSinAbreviar, &QLineEdit::returnPressed, ui->TxtAbreviada, qOverload<>(&QWidget::setFocus));
    connect(ui->TxtAbreviada, &QLineEdit::returnPressed, this, &PageAbreviaturas::BotonAnadirClick);
    PageFields::bind(ui->CheckSensible, m_options.CaseSensitive);
}

PageAbreviaturas::~PageAbreviaturas() = default;

void PageAbreviaturas::refresh() {
    PageFields::show(ui->CheckSensible, m_options.CaseSensitive);
    if (m_shown != m_lines) {
        fillList();
        ListAbrClick();
    }
}

void PageAbreviaturas::resetEditor() {
    {
        const QSignalBlocker block(ui->ListAbr);
        ui->ListAbr->clearSelection();
        ui->ListAbr->setCurrentItem(nullptr);
    }
    ui->TxtSinAbreviar->clear();
    ui->TxtAbreviada->clear();
    ui->BotonModificar->setEnabled(false);
    ui->BotonBorrar->setEnabled(false);
}

QStringList PageAbreviaturas::shownLines() const {
    QStringList lines;
    for (int i = 0; i < ui->ListAbr->count(); ++i)
        lines << ui->ListAbr->item(i)->text();
    return lines;
}

void PageAbreviaturas::replaceLines(QList<QByteArray> lines) {
    SortAbbreviationLines(lines);
    m_lines = lines;
    fillList();
    ListAbrClick();
}

void PageAbreviaturas::fillList() {
    const QSignalBlocker block(ui->ListAbr);
    ui->ListAbr->clear();
    for (const QByteArray& line : m_lines)
        ui->ListAbr->addItem(text(line));
    ui->ListAbr->setCurrentItem(nullptr);
    m_shown = m_lines;
}

int PageAbreviaturas::selectedRow() const {
    const QList<QListWidgetItem*> selected = ui->ListAbr->selectedItems();
    return selected.isEmpty() ? -1 : ui->ListAbr->row(selected.first());
}

void PageAbreviaturas::ListAbrClick() {
    const int row = selectedRow();
    ui->BotonModificar->setEnabled(row >= 0);
    ui->BotonBorrar->setEnabled(row >= 0);
    if (row < 0) {
        ui->TxtSinAbreviar->clear();
        ui->TxtAbreviada->clear();
        return;
    }
    // The fields show the pair as the table reads it: a line without "--->" has an empty word.
    const QString line = ui->ListAbr->item(row)->text();
    const int split = line.indexOf(kSeparator);
    ui->TxtSinAbreviar->setText(split < 0 ? QString() : line.left(split));
    ui->TxtAbreviada->setText(split < 0 ? QString() : line.mid(split + kSeparator.size()));
}

void PageAbreviaturas::BotonAnadirClick() {
    const QString word = ui->TxtSinAbreviar->text();
    const QString abbreviation = ui->TxtAbreviada->text();
    if (!word.isEmpty() && !abbreviation.isEmpty()) {
        // The list shows what will be saved: characters outside the code page become "?" here already.
        const QByteArray line = bytes(word + kSeparator + abbreviation);
        const int pos = SortedInsertPosition(m_lines, line);
        m_lines.insert(pos, line);
        m_shown = m_lines;
        ui->ListAbr->insertItem(pos, text(line));
        ui->TxtSinAbreviar->clear();
        ui->TxtAbreviada->clear();
    }
    ui->TxtSinAbreviar->setFocus();
}

void PageAbreviaturas::BotonModificarClick() {
    const int row = selectedRow();
    if (row < 0)
        return;
    const QByteArray line = bytes(ui->TxtSinAbreviar->text() + kSeparator + ui->TxtAbreviada->text());
    m_lines.removeAt(row);
    const int pos = SortedInsertPosition(m_lines, line);
    m_lines.insert(pos, line);
    m_shown = m_lines;
    {
        const QSignalBlocker block(ui->ListAbr);
        delete ui->ListAbr->takeItem(row);
        ui->ListAbr->insertItem(pos, text(line));
        ui->ListAbr->setCurrentRow(pos);
    }
    ListAbrClick();
}

void PageAbreviaturas::BotonBorrarClick() {
    const int row = selectedRow();
    if (row < 0)
        return;
    m_lines.removeAt(row);
    m_shown = m_lines;
    {
        const QSignalBlocker block(ui->ListAbr);
        delete ui->ListAbr->takeItem(row);
        ui->ListAbr->clearSelection();
        if (row < ui->ListAbr->count())
            ui->ListAbr->setCurrentRow(row);
        else
            ui->ListAbr->setCurrentItem(nullptr);
    }
    ListAbrClick();
}

void PageAbreviaturas::MenuCargarAbrClick() {
    const QString path = Dialogs::openFile(this, kFilter);
    if (path.isEmpty())
        return;
    QByteArray content;
    if (ReadWholeFile(path, content) != FileRead::Read) {
        Dialogs::message(
            this, QStringLiteral("No se pudo leer el archivo de abreviaturas:\n%1").arg(QDir::toNativeSeparators(path)),
            QStringLiteral("Tarvelo"), Dialogs::Icon::Error);
        return;
    }
    replaceLines(ReadAbbreviationLines(content));
}

void PageAbreviaturas::MenuGuardarAbrClick() {
    const QString path = Dialogs::saveFile(this, kFilter);
    if (path.isEmpty())
        return;
    if (!WriteFileAtomically(path, WriteAbbreviationLines(m_lines), false))
        Dialogs::message(
            this,
            QStringLiteral("No se pudo guardar el archivo de abreviaturas:\n%1").arg(QDir::toNativeSeparators(path)),
            QStringLiteral("Tarvelo"), Dialogs::Icon::Error);
}
