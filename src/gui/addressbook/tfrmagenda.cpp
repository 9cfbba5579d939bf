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
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

// The tool bar's pictures live in the static windows library.
static void initAgendaResources() {
    Q_INIT_RESOURCE(agenda);
}

namespace {

const QString kBookFilter = QStringLiteral("Archivos de agenda (*.ini)");

QByteArray b(const QString& text) {
    return Cp1252::fromUnicode(text);
}

// The keys that move or widen the selection in the list, as a click does.
bool selectsRows(const QKeyEvent* key) {
    if (key->matches(QKeySequence::SelectAll))
        return true;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

// A contact as the recipient field shows it completed; a contact without a name is its number.
QByteArray asRecipient(const AgendaRow& row) {
    return row.Name.isEmpty() ? row.number() : row.number() + " (" + row.Name + ")";
}

} // namespace

TFrmAgenda::TFrmAgenda(SmsEngine& engine, Session& session, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmAgenda>()), m_engine(engine), m_session(session) {
    initAgendaResources();
    setFont(Appearance::programFont());
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(630, 375);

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
    ui->LstAg->installEventFilter(this);
    connect(ui->LstAg->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFrmAgenda::updateSelectionButtons);
    // A reset clears the selection without saying so.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFrmAgenda::updateSelectionButtons);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TFrmAgenda::updateSelectionButtons);
    connect(ui->LstGrupos, &QListWidget::itemSelectionChanged, this, &TFrmAgenda::showMembers);
    connect(ui->LstMiembros, &QListWidget::itemSelectionChanged, this, &TFrmAgenda::updateSelectionButtons);

    connect(ui->LstAg, &QAbstractItemView::doubleClicked, this, &TFrmAgenda::LstAgDblClick);
    connect(ui->BtnAddAg, &QAction::triggered, this, &TFrmAgenda::BtnAddAgClick);
    connect(ui->BtnEditAg, &QAction::triggered, this, &TFrmAgenda::BtnEditAgClick);
    connect(ui->BtnDelAg, &QAction::triggered, this, &TFrmAgenda::BtnDelAgClick);
    connect(ui->BtnAbrirAg, &QAction::triggered, this, &TFrmAgenda::BtnAbrirAgClick);
    connect(ui->BtnGuardarAg, &QAction::triggered, this, &TFrmAgenda::BtnGuardarAgClick);
    connect(ui->BtnImportarAg, &QAction::triggered, this, &TFrmAgenda::BtnImportarAgClick);
    connect(ui->BtnExportarAg, &QAction::triggered, this, &TFrmAgenda::BtnExportarAgClick);
    connect(ui->BtnEnviarSelAg, &QPushButton::clicked, this, &TFrmAgenda::BtnEnviarSelAgClick);
    connect(ui->BtnNuevoGrupo, &QPushButton::clicked, this, &TFrmAgenda::BtnNuevoGrupoClick);
    connect(ui->BtnRenombrarGrupo, &QPushButton::clicked, this, &TFrmAgenda::BtnRenombrarGrupoClick);
    connect(ui->BtnBorrarGrupo, &QPushButton::clicked, this, &TFrmAgenda::BtnBorrarGrupoClick);
    connect(ui->BtnAnadirMiembros, &QPushButton::clicked, this, &TFrmAgenda::BtnAnadirMiembrosClick);
    connect(ui->BtnQuitarMiembros, &QPushButton::clicked, this, &TFrmAgenda::BtnQuitarMiembrosClick);
    connect(ui->BtnEnviarGrupo, &QPushButton::clicked, this, &TFrmAgenda::BtnEnviarGrupoClick);
    setSelectionButtons(false);
    showGroups();
}

TFrmAgenda::~TFrmAgenda() = default;

QWidget* TFrmAgenda::dialogParent() {
    // "Cargar agenda..." and "Guardar Agenda..." of the main menu run without showing this window.
    return isVisible() || !parentWidget() ? static_cast<QWidget*>(this) : parentWidget();
}

int TFrmAgenda::selectedRow() const {
    // With several rows selected, the one clicked last.
    const QList<int> rows = selectedRows();
    const int current = ui->LstAg->selectionModel()->currentIndex().row();
    if (rows.contains(current))
        return current;
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> TFrmAgenda::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : ui->LstAg->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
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
    showGroups();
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
    if (watched == ui->LstAg && event->type() == QEvent::KeyRelease && selectsRows(static_cast<QKeyEvent*>(event)))
        LstAgClick();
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
    // Replacing works on one contact: with several selected it would be unclear which one the fields replace.
    if (selectedRows().size() > 1)
        ui->BtnEditAg->setEnabled(false);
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
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    if (rows.size() > 1 &&
        !Dialogs::question(this, QStringLiteral("¿Eliminar los %1 contactos seleccionados?").arg(rows.size())))
        return;
    m_model->removeAll(rows);
    ui->LstAg->clearSelection();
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

void TFrmAgenda::updateSelectionButtons() {
    const bool contacts = ui->LstAg->selectionModel()->hasSelection();
    const bool group = chosenGroup() >= 0;
    ui->BtnEnviarSelAg->setEnabled(contacts);
    ui->BtnRenombrarGrupo->setEnabled(group);
    ui->BtnBorrarGrupo->setEnabled(group);
    ui->BtnEnviarGrupo->setEnabled(group);
    ui->BtnAnadirMiembros->setEnabled(group && contacts);
    ui->BtnQuitarMiembros->setEnabled(group && !ui->LstMiembros->selectedItems().isEmpty());
}

void TFrmAgenda::BtnEnviarSelAgClick() {
    const AgendaRows& book = m_engine.profile().agenda;
    QList<QByteArray> recipients;
    for (int row : selectedRows())
        recipients << asRecipient(book.at(row));
    if (recipients.isEmpty())
        return;
    Q_EMIT sendTo(recipients.join("; "));
    accept();
}

int TFrmAgenda::chosenGroup() const {
    // The list shows the groups in their order.
    const QListWidgetItem* item = ui->LstGrupos->currentItem();
    return item && item->isSelected() ? ui->LstGrupos->currentRow() : -1;
}

void TFrmAgenda::showGroups(const QByteArray& chosen) {
    const GroupList& groups = m_engine.profile().groups;
    {
        const QSignalBlocker blocker(ui->LstGrupos);
        ui->LstGrupos->clear();
        for (const Group& g : groups)
            ui->LstGrupos->addItem(Cp1252::toUnicode(g.name));
        const int at = chosen.isEmpty() ? -1 : Groups::Find(groups, chosen);
        ui->LstGrupos->setCurrentRow(at);
    }
    // A file that could not be read is left as it is: its groups are not to be replaced by others.
    ui->GroupBoxGrupos->setEnabled(!m_session.groupsKept());
    showMembers();
}

void TFrmAgenda::showMembers() {
    ui->LstMiembros->clear();
    const int at = chosenGroup();
    if (at >= 0) {
        for (const QByteArray& m : m_engine.profile().groups.at(at).members)
            ui->LstMiembros->addItem(Cp1252::toUnicode(m));
    }
    updateSelectionButtons();
}

bool TFrmAgenda::askGroupName(const QString& caption, QByteArray& name, int own) {
    QString typed = Cp1252::toUnicode(name);
    for (;;) {
        if (!Dialogs::input(this, caption, QStringLiteral("Nombre del grupo:"), typed))
            return false;
        const QString trimmed = typed.trimmed();
        name = b(trimmed);
        const int other = Groups::Find(m_engine.profile().groups, name);
        QString problem;
        if (trimmed.isEmpty())
            problem = QStringLiteral("El nombre del grupo no puede estar vacío");
        else if (!Cp1252::unrepresentable(trimmed).isEmpty())
            problem = QStringLiteral("El nombre del grupo tiene caracteres que no se pueden guardar");
        else if (!Groups::UsableName(name))
            problem = QStringLiteral("El nombre del grupo no puede llevar «;» ni «,»");
        else if (other >= 0 && other != own)
            problem = QStringLiteral("Ya hay un grupo llamado %1").arg(trimmed);
        if (problem.isEmpty())
            return true;
        Dialogs::message(this, problem, QStringLiteral("Tarvelo"), Dialogs::Icon::Warning);
    }
}

void TFrmAgenda::BtnNuevoGrupoClick() {
    QByteArray name;
    if (!askGroupName(QStringLiteral("Nuevo grupo"), name, -1))
        return;
    GroupList& groups = m_engine.profile().groups;
    groups.append(Group{name, {}});
    Groups::SortByName(groups);
    showGroups(name);
}

void TFrmAgenda::BtnRenombrarGrupoClick() {
    const int at = chosenGroup();
    if (at < 0)
        return;
    GroupList& groups = m_engine.profile().groups;
    QByteArray name = groups.at(at).name;
    if (!askGroupName(QStringLiteral("Renombrar grupo"), name, at))
        return;
    groups[at].name = name;
    Groups::SortByName(groups);
    showGroups(name);
}

void TFrmAgenda::BtnBorrarGrupoClick() {
    const int at = chosenGroup();
    if (at < 0)
        return;
    GroupList& groups = m_engine.profile().groups;
    if (!Dialogs::question(this, QStringLiteral("¿Borrar el grupo %1?").arg(Cp1252::toUnicode(groups.at(at).name))))
        return;
    groups.removeAt(at);
    showGroups();
}

void TFrmAgenda::BtnAnadirMiembrosClick() {
    const int at = chosenGroup();
    if (at < 0)
        return;
    QList<QByteArray>& members = m_engine.profile().groups[at].members;
    const AgendaRows& book = m_engine.profile().agenda;
    for (int row : selectedRows()) {
        // A contact without a name joins by its number.
        const QByteArray member = book.at(row).Name.isEmpty() ? book.at(row).number() : book.at(row).Name;
        if (!member.isEmpty() && !members.contains(member))
            members.append(member);
    }
    showMembers();
}

void TFrmAgenda::BtnQuitarMiembrosClick() {
    const int at = chosenGroup();
    if (at < 0)
        return;
    QList<int> rows;
    for (const QListWidgetItem* item : ui->LstMiembros->selectedItems())
        rows << ui->LstMiembros->row(item);
    std::sort(rows.begin(), rows.end());
    QList<QByteArray>& members = m_engine.profile().groups[at].members;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        members.removeAt(*it);
    showMembers();
}

void TFrmAgenda::BtnEnviarGrupoClick() {
    const int at = chosenGroup();
    if (at < 0)
        return;
    Q_EMIT sendTo(m_engine.profile().groups.at(at).name);
    accept();
}

void TFrmAgenda::applyColors(unsigned back, unsigned text) {
    Appearance::paintChildren(this, back, text);
}
