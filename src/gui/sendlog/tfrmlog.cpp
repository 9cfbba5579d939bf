#include "tfrmlog.h"

#include "loglistmodel.h"
#include "ui_TFrmLog.h"

#include "base/cp1252.h"
#include "gui/shell/appearance.h"
#include "gui/shell/dialogs.h"
#include "sendlog/logrows.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>

namespace {

const int kWidths[SendLogModel::kColumns] = {130, 70, 70, 75, 75, 1500};

const QString kNotKept =
    QStringLiteral("No se guardan los SMS enviados: actívalo en el menú Archivo > \"Guardar SMS enviados\".");

} // namespace

TFrmLog::TFrmLog(SendLogModel& log, const ContactList& contacts, Options& options, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmLog>()), m_log(log), m_contacts(contacts), m_options(options) {
    setFont(Appearance::programFont());
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    m_model = new LogListModel(m_log, this);
    ui->ListLog->setModel(m_model);
    QHeaderView* header = ui->ListLog->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    for (int c = 0; c < SendLogModel::kColumns; ++c)
        header->resizeSection(c, kWidths[c]);

    m_status = new QLabel(ui->StatusBar1);
    m_status->setObjectName(QStringLiteral("StatusPanel1"));
    ui->StatusBar1->addWidget(m_status);
    // With the option off (as it starts) the list never grows; the count alone would not say why.
    m_notKept = new QLabel(kNotKept, ui->StatusBar1);
    m_notKept->setObjectName(QStringLiteral("StatusNoGuardados"));
    m_notKept->setToolTip(kNotKept);
    m_notKept->setMinimumWidth(1); // a narrow window cuts it rather than growing for it
    ui->StatusBar1->addWidget(m_notKept, 1);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupLog"));
    m_popup->addActions({ui->MenuDel, ui->MenuDelAll, ui->Exportaradoc1, ui->Exportaraxls1, ui->Exportaraxml1});

    connect(header, &QHeaderView::sectionClicked, this, &TFrmLog::ListLogColumnClick);
    connect(ui->ListLog, &QTreeView::doubleClicked, this, &TFrmLog::ListLogDblClick);
    connect(ui->ListLog, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popup->popup(ui->ListLog->viewport()->mapToGlobal(pos)); });
    connect(ui->MenuDel, &QAction::triggered, this, &TFrmLog::MenuDelClick);
    connect(ui->MenuDelAll, &QAction::triggered, this, &TFrmLog::MenuDelAllClick);
    connect(ui->Exportaradoc1, &QAction::triggered, this, &TFrmLog::Exportaradoc1Click);
    connect(ui->Exportaraxls1, &QAction::triggered, this, &TFrmLog::Exportaraxls1Click);
    connect(ui->Exportaraxml1, &QAction::triggered, this, &TFrmLog::Exportaraxml1Click);
    // The status bar follows every change of the rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFrmLog::updateStatus);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TFrmLog::updateStatus);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TFrmLog::updateStatus);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TFrmLog::updateStatus);
    updateStatus();
    applyColors(0x000000, 0x00FFFF); // yellow on black
}

TFrmLog::~TFrmLog() = default;

void TFrmLog::applyColors(unsigned back, unsigned text) {
    Appearance::paint(ui->ListLog, back, text);
}

void TFrmLog::rowsChanged() {
    m_model->reload();
}

void TFrmLog::updateStatus() {
    m_status->setText(QStringLiteral("Hay %1 mensajes guardados.").arg(m_log.rows().size()));
    m_notKept->setVisible(!m_options.SaveLog);
}

void TFrmLog::showEvent(QShowEvent* event) {
    // The settings give the place and size it had the last time.
    move(m_options.LogLeft, m_options.LogTop);
    resize(m_options.LogWidth, m_options.LogHeight);
    QDialog::showEvent(event);
    FormShow();
}

void TFrmLog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    m_options.LogLeft = x();
    m_options.LogTop = y();
    m_options.LogWidth = width();
    m_options.LogHeight = height();
}

void TFrmLog::FormShow() {
    if (!m_widthsApplied) {
        // Column widths an older log file asked for.
        m_widthsApplied = true;
        for (int c = 0; c < SendLogModel::kColumns; ++c) {
            if (m_log.widths[size_t(c)] > 0)
                ui->ListLog->header()->resizeSection(c, m_log.widths[size_t(c)]);
        }
    }
    AnnotateForShow(m_log.rows(), m_contacts);
    m_model->reload();
}

void TFrmLog::ListLogColumnClick(int column) {
    // The list's own sort first: ascending at first, the same header again turns the direction, another header
    // keeps it.
    if (column == m_sortColumn)
        m_ascending = !m_ascending;
    else
        m_sortColumn = column;
    SortByColumn(m_log.rows(), column, m_ascending);
    Qt::SortOrder mark = m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    QByteArray badDate;
    bool dateFailed = false;
    if (column == 1) {
        // Then by date: the first click newest first, the next oldest first.
        if (SortByDate(m_log.rows(), !m_dateSortNewestFirst, &badDate)) {
            m_dateSortNewestFirst = !m_dateSortNewestFirst;
            mark = m_dateSortNewestFirst ? Qt::DescendingOrder : Qt::AscendingOrder;
        } else {
            dateFailed = true;
        }
    }
    m_model->reload();
    ui->ListLog->header()->setSortIndicator(column, mark);
    if (dateFailed)
        Dialogs::message(this, QStringLiteral("'%1' no es una fecha válida").arg(Cp1252::toUnicode(badDate)),
                         QStringLiteral("Tarvelo"), Dialogs::Icon::Error);
}

void TFrmLog::ListLogDblClick() {
    const QModelIndexList selected = ui->ListLog->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    int row = selected.first().row();
    for (const QModelIndex& index : selected)
        row = qMin(row, index.row());
    const LogRow& r = m_log.rows().at(row);
    const QByteArray message = r.Mensaje;
    const QByteArray recipient = r.Destinatario;
    Q_EMIT reuse(message, recipient);
    close();
}

void TFrmLog::MenuDelClick() {
    QList<int> rows;
    for (const QModelIndex& index : ui->ListLog->selectionModel()->selectedRows())
        rows << index.row();
    if (!rows.isEmpty())
        m_model->removeRowsAt(rows);
}

void TFrmLog::MenuDelAllClick() {
    if (Dialogs::question(this, QStringLiteral("¿Deseas borrar todo el historial de SMS?")))
        m_model->clearAll();
}

void TFrmLog::runExport(const QString& filter, const std::function<QString(const QString&)>& exporter) {
    const QString path = Dialogs::exportFile(this, filter);
    if (path.isEmpty())
        return;
    // LibreOffice takes a few seconds; the window waits without taking clicks meanwhile.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = exporter(path);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    if (!failure.isEmpty())
        Dialogs::message(this, failure, QStringLiteral("Tarvelo"), Dialogs::Icon::Error);
}

void TFrmLog::Exportaradoc1Click() {
    runExport(QStringLiteral("Archivos de Microsoft Word (*.doc)"),
              [this](const QString& path) { return ExportLogOffice(m_log, OfficeFormat::Doc, path, converter); });
}

void TFrmLog::Exportaraxls1Click() {
    runExport(QStringLiteral("Archivos de Microsoft Excel (*.xls)"),
              [this](const QString& path) { return ExportLogOffice(m_log, OfficeFormat::Xls, path, converter); });
}

void TFrmLog::Exportaraxml1Click() {
    runExport(QStringLiteral("Archivos HTML (*.html)"), [this](const QString& path) {
        // The caption cells take the colour of the desktop's window frames.
        const QColor frame = palette().color(QPalette::Active, QPalette::Window);
        return ExportLogHtml(m_log, path, unsigned(frame.rgb() & 0xFFFFFFu));
    });
}
