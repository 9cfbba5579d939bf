#pragma once

#include "protection/passwordcheck.h"

#include <QDialog>
#include <memory>

class PasswordKeeper;
class QWindow;
namespace Ui {
class TfrmAdminPass;
}

// Sets or removes the program password and holds the three "Encriptar" options. Created once and shown
// modally from the main menu; a set password must be removed before another one can be set.
class TfrmAdminPass : public QDialog {
    Q_OBJECT
public:
    TfrmAdminPass(Protection& p, QWidget* parent = nullptr);
    ~TfrmAdminPass() override;

    // "Encriptar agenda" shows and sets the profile's choice, which the address book's writer reads.
    void setAgendaChoice(bool* encryptAgenda);
    bool encryptAgenda() const;
    // "Encriptar log de envíos": read when the log is written at exit.
    bool encryptLog() const;
    void setEncryptLog(bool on);
    // "Encriptar log de envíos" then shows and sets this choice (the profile's), which the log's writer reads.
    void bindEncryptLog(bool& choice);
    // "Guardar las contraseñas en el llavero del escritorio" shows where the passwords live; ticking or unticking it
    // moves them there, without waiting for the keyring. Without a keeper the box is disabled.
    void setPasswordKeeper(PasswordKeeper* keeper);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormActivate();
    void ConPass();
    void SinPass();
    void BtnAceptarClick();
    void showPanel(bool visible);
    void showError(const QString& text);
    void focusWindowChanged(QWindow* now);
    void CheckLlaveroClick(bool checked);
    void showKeyringState();

    std::unique_ptr<Ui::TfrmAdminPass> ui;
    Protection& m_protection;
    bool m_awayInOwnDialog = false;
    bool* m_encryptLog = nullptr;
    bool* m_encryptAgenda = nullptr;
    PasswordKeeper* m_keeper = nullptr;
};
