#include "tfrmpass.h"

#include "ui_TfrmPass.h"

#include "gui/shell/appearance.h"
#include "gui/shell/dialogs.h"

#include "base/cp1252.h"
#include "settings/inifile.h"
#include "settings/settingsfile.h"

#include <QCloseEvent>
#include <QDir>

TfrmPass::TfrmPass(const QString& dataDir, Protection& protection, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmPass>()), m_dataDir(dataDir), m_protection(protection) {
    setFont(Appearance::programFont());
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    Appearance::maskPassword(ui->TxtPass);
    connect(ui->BtnAceptar, &QPushButton::clicked, this, &TfrmPass::BtnAceptarClick);
    // Enter in the field presses "Aceptar", the dialog's default button.
}

TfrmPass::~TfrmPass() = default;

void TfrmPass::BtnAceptarClick() {
    IniFile ini;
    ini.load(QDir(m_dataDir).filePath(QStringLiteral("config.ini")));
    if (TryPassword(ReadPromptKeys(ini), Cp1252::fromUnicode(ui->TxtPass->text()), m_protection)) {
        accept();
        return;
    }
    Dialogs::message(this, QStringLiteral("La contraseña no es válida"), QStringLiteral("Error"), Dialogs::Icon::Error);
}

void TfrmPass::closeEvent(QCloseEvent* event) {
    if (!m_protection.AccessGranted)
        m_protection.ProgramPassword.clear();
    QDialog::closeEvent(event);
}

void TfrmPass::reject() {
    if (!m_protection.AccessGranted)
        m_protection.ProgramPassword.clear();
    QDialog::reject();
}
