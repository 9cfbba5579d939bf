#include "tfrmagenda.h"

#include "ui_TFrmAgenda.h"

#include "agendamodel.h"
#include "gui/shell/appearance.h"
#include "gui/shell/dialogs.h"

#include "addressbook/contactfiles.h"
#include "base/cp1252.h"
#include "engine/session.h"
#include "engine/smsengine.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>

// The tool bar's pictures live in the static windows library.
static void initAgendaResources() {
    Q_INIT_RESOURCE(agenda);
}

namespace {

const QString kBookFilter = QStringLiteral("Archivos de agenda (*.ini)");

QByteArray b(const QString& text) {
    return Cp1252::fromUnicode(text);
}

} // namespace

TFrmAgenda::TFrmAgenda(SmsEngine& engine, Session& session, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmAgenda>()), m_engine(engine), m_session(session) {
    initAgendaResources();
    setFont(Appearance::programFont());
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(389, 375);

    const struct {
        QAction* action;
        const char* icon;
    } pictures[] = {{ui->BtnAddAg, "anadir"},       {ui->BtnEditAg, "modificar"},  {ui->BtnDelAg, "eliminar"},
                    {ui->BtnAbrirAg, "abrir"},      {ui->BtnGuardarAg, "guardar"}, {ui->BtnImportarAg, "importar"},
                    {ui->BtnExportarAg, "exportar"}};
    for (const auto& p : pictures)
        p.action->setIcon(QIcon(QStringLiteral(":/icons/agenda_%1.svg").arg(QLatin1String(p.icon))));

    m_model = new AgendaModel(m_engine.profile().agenda, this);
    ui->LstAg->setModel(m_model);
    ui->LstAg->verticalHeader()->hide();
    ui->LstAg->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->LstAg->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    ui->LstAg->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The header sizes its sections to their content only when the rows are replaced as a whole; a row added,
    // replaced or deleted would otherwise show cut off (or leave a column too wide) until the next opening.
    for (const auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, change, ui->LstAg, &QTableView::resizeColumnsToContents);
    ui->LstAg->horizontalHeader()->setSectionsClickable(false);
    ui->LstAg->horizontalHeader()->setHighlightSections(false);
    // The selection stays visible while the list has no focus.
    QPalette palette = ui->LstAg->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ui->LstAg->setPalette(palette);
    // A click on the empty part of the list counts too: it leaves no row selected.
    ui->LstAg->viewport()->installEventFilter(this);

    connect(ui->LstAg, &QAbstractItemView::doubleClicked, this, &TFrmAgenda::LstAgDblClick);
    connect(ui->BtnAddAg, &QAction::triggered, this, &TFrmAgenda::BtnAddAgClick);
    connect(ui->BtnEditAg, &QAction::triggered, this, &TFrmAgenda::BtnEditAgClick);
    connect(ui->BtnDelAg, &QAction::triggered, this, &TFrmAgenda::BtnDelAgClick);
    connect(ui->BtnAbrirAg, &QAction::triggered, this, &TFrmAgenda::BtnAbrirAgClick);
    connect(ui->BtnGuardarAg, &QAction::triggered, this, &TFrmAgenda::BtnGuardarAgClick);
    connect(ui->BtnImportarAg, &QAction::triggered, this, &TFrmAgenda::BtnImportarAgClick);
    connect(ui->BtnExportarAg, &QAction::triggered, this, &TFrmAgenda::BtnExportarAgClick);
    setSelectionButtons(false);
}

TFrmAgenda::~TFrmAgenda() = default;

QWidget* TFrmAgenda::dialogParent() {
    // "Cargar agenda..." and "Guardar Agenda..." of the main menu run without showing this window.
    return isVisible() || !parentWidget() ? static_cast<QWidget*>(this) : parentWidget();
}

int TFrmAgenda::selectedRow() const {
    const QModelIndexList rows = ui->LstAg->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TFrmAgenda::setSelectionButtons(bool enabled) {
    ui->BtnEditAg->setEnabled(enabled);
    ui->BtnDelAg->setEnabled(enabled);
}

void TFrmAgenda::showEvent(QShowEvent* event) {
    // The rows may have been replaced while the window was hidden (the start-up load, "Cargar agenda...").
    m_model->reload();
    QDialog::showEvent(event);
    setSelectionButtons(false);
    ui->TextNombreAg->setFocus();
}

void TFrmAgenda::done(int result) {
    QDialog::done(result);
    FormClose();
}

void TFrmAgenda::FormClose() {
    m_engine.profile().contacts = Agenda::ContactsOf(m_engine.profile().agenda);
}

bool TFrmAgenda::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->LstAg->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const bool onRow = ui->LstAg->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid();
        if (!onRow)
            ui->LstAg->clearSelection();
        LstAgClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmAgenda::LstAgClick() {
    const int row = selectedRow();
    if (row < 0) {
        setSelectionButtons(false);
        ui->TextNombreAg->clear();
        ui->TextTelefAg->clear();
        ui->TextInfo->clear();
        return;
    }
    const AgendaRow& r = m_engine.profile().agenda.at(row);
    ui->TextNombreAg->setText(Cp1252::toUnicode(r.Name));
    ui->TextTelefAg->setText(Cp1252::toUnicode(r.number()));
    ui->TextInfo->setText(Cp1252::toUnicode(r.info()));
    setSelectionButtons(true);
}

void TFrmAgenda::LstAgDblClick() {
    const int row = selectedRow();
    if (row < 0)
        return;
    // The main window writes the number and completes it from the contact list as it stood when this window
    // opened; the list is rebuilt only as the window closes.
    Q_EMIT numberChosen(m_engine.profile().agenda.at(row).number());
    accept();
}

void TFrmAgenda::BtnAddAgClick() {
    // Nothing is checked: empty names or numbers and the same contact twice are accepted.
    m_model->addSorted(
        Agenda::MakeRow(b(ui->TextNombreAg->text()), b(ui->TextTelefAg->text()), b(ui->TextInfo->text())));
}

void TFrmAgenda::removeRow(int row) {
    m_model->removeAt(row);
    // The list would otherwise select the row that moved into its place.
    ui->LstAg->clearSelection();
}

void TFrmAgenda::BtnEditAgClick() {
    const int row = selectedRow();
    if (row >= 0) {
        removeRow(row);
        BtnAddAgClick();
    }
    ui->BtnEditAg->setEnabled(false);
}

void TFrmAgenda::BtnDelAgClick() {
    const int row = selectedRow();
    if (row < 0)
        return;
    removeRow(row);
    LstAgClick();
}

void TFrmAgenda::BtnAbrirAgClick() {
    const QString path = Dialogs::openFile(dialogParent(), kBookFilter);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // The rows are replaced only when the whole book was read.
    if (m_session.LeerAgenda(path, true))
        m_model->reload();
}

void TFrmAgenda::BtnGuardarAgClick() {
    // The name is used as typed; no extension is added.
    const QString path = Dialogs::saveFile(dialogParent(), kBookFilter);
    if (!path.isEmpty())
        m_session.GuardarAgenda(path);
}

void TFrmAgenda::BtnImportarAgClick() {
    const QString path = Dialogs::openFile(dialogParent(), QStringLiteral("Contactos (*.vcf *.csv)"));
    if (path.isEmpty())
        return;
    ContactImport imported;
    if (!ImportContacts(path, imported)) {
        Dialogs::message(dialogParent(),
                         QStringLiteral("No se puede abrir el archivo \"%1\"").arg(QDir::toNativeSeparators(path)),
                         QStringLiteral("Tarvelo"), Dialogs::Icon::Error);
        return;
    }
    const qsizetype added = imported.rows.size();
    Agenda::AddAll(m_engine.profile().agenda, std::move(imported.rows));
    m_model->reload();
    LstAgClick();
    QString text = added == 1 ? QStringLiteral("Se ha añadido 1 contacto.")
                              : QStringLiteral("Se han añadido %1 contactos.").arg(added);
    if (imported.skipped == 1)
        text += QStringLiteral(" 1 contacto no tenía número de teléfono.");
    else if (imported.skipped > 1)
        text += QStringLiteral(" %1 no tenían número de teléfono.").arg(imported.skipped);
    Dialogs::message(dialogParent(), text, QStringLiteral("Tarvelo"), Dialogs::Icon::Information);
}

void TFrmAgenda::BtnExportarAgClick() {
    const QString path = Dialogs::exportFile(dialogParent(), QStringLiteral("vCard (*.vcf);;CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (ContactFileKindOf(path) == ContactFileKind::Unknown) {
        Dialogs::message(dialogParent(), QStringLiteral("El archivo debe terminar en .vcf o .csv"),
                         QStringLiteral("Tarvelo"), Dialogs::Icon::Error);
        return;
    }
    if (!ExportContacts(path, m_engine.profile().agenda))
        Dialogs::message(dialogParent(),
                         QStringLiteral("No se puede crear el archivo \"%1\"").arg(QDir::toNativeSeparators(path)),
                         QStringLiteral("Tarvelo"), Dialogs::Icon::Error);
}

void TFrmAgenda::applyColors(unsigned back, unsigned text) {
    Appearance::paintChildren(this, back, text);
}
