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
// of other programs, and hands a contact's number to the main window. Created once, shown modally; every closing
// rebuilds the list the recipient field completes from.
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

    // The colour scheme: the direct children that take it.
    void applyColors(unsigned back, unsigned text);

Q_SIGNALS:
    // A contact was double-clicked: its number is for the recipient field. The window closes right after.
    void numberChosen(const QByteArray& number);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormClose();
    int selectedRow() const;
    void removeRow(int row);
    QWidget* dialogParent();
    void setSelectionButtons(bool enabled);

    std::unique_ptr<Ui::TFrmAgenda> ui;
    SmsEngine& m_engine;
    Session& m_session;
    AgendaModel* m_model = nullptr;
};
