#pragma once

#include <QByteArray>
#include <QDialog>
#include <memory>

class AgendaModel;
class Session;
class SmsEngine;
namespace Ui {
class TFrmAgenda;
}

// "Agenda": the address book's contacts, kept sorted by name. A page over the rows of the engine's profile: it
// adds, replaces and deletes them, loads and saves whole books through the session, imports and exports contacts
// of other programs, and hands a contact's number, the selected contacts or a group to the main window. Its
// "Grupos" part edits the profile's groups. Created once, shown modally; every closing rebuilds the list the
// recipient field completes from.
class TFrmAgenda : public QDialog {
    Q_OBJECT
public:
    TFrmAgenda(SmsEngine& engine, Session& session, QWidget* parent = nullptr);
    ~TFrmAgenda() override;

    // Handlers under their design names.
    void LstAgClick();
    void LstAgDblClick();
    void BtnAddAgClick();
    void BtnEditAgClick();
    void BtnDelAgClick();
    void BtnAbrirAgClick();
    void BtnGuardarAgClick();
    void BtnImportarAgClick();
    void BtnExportarAgClick();
    void BtnEnviarSelAgClick();
    void BtnNuevoGrupoClick();
    void BtnRenombrarGrupoClick();
    void BtnBorrarGrupoClick();
    void BtnAnadirMiembrosClick();
    void BtnQuitarMiembrosClick();
    void BtnEnviarGrupoClick();

    // The colour scheme: the direct children that take it.
    void applyColors(unsigned back, unsigned text);

Q_SIGNALS:
    // A contact was double-clicked: its number is for the recipient field. The window closes right after.
    void numberChosen(const QByteArray& number);
    // Several recipients for the recipient field, separated by "; ": the selected contacts as the field shows a
    // completed one, or a group's name. The window closes right after.
    void sendTo(const QByteArray& recipients);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormClose();
    int selectedRow() const;
    QList<int> selectedRows() const;
    // The chosen group's place in the profile's groups; -1 for none.
    int chosenGroup() const;
    // Fills the groups list from the profile and chooses the group of that name (none when empty).
    void showGroups(const QByteArray& chosen = {});
    void showMembers();
    // A name typed for a new or renamed group, asked until it is usable or the question is cancelled; the group at
    // `own` may keep its own name.
    bool askGroupName(const QString& caption, QByteArray& name, int own);
    // The buttons that follow the selections rather than a click.
    void updateSelectionButtons();
    void removeRow(int row);
    QWidget* dialogParent();
    void setSelectionButtons(bool enabled);

    std::unique_ptr<Ui::TFrmAgenda> ui;
    SmsEngine& m_engine;
    Session& m_session;
    AgendaModel* m_model = nullptr;
};
