#include "tfrmadminpass.h"

#include "ui_TfrmAdminPass.h"

#include "gui/shell/appearance.h"
#include "gui/shell/dialogs.h"

#include "base/cp1252.h"
#include "engine/passwordkeeper.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>

namespace {

bool passwordSet(const Protection& p) {
    return p.ProgramPassword != NoPasswordKey();
}

// True for the window's own boxes (parented to it); QWidget::isAncestorOf stops at window borders.
bool ownedBy(const QWindow* window, const QWidget* owner) {
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != window)
            continue;
        for (const QWidget* w = top->parentWidget(); w; w = w->parentWidget())
            if (w == owner)
                return true;
    }
    return false;
}

} // namespace

TfrmAdminPass::TfrmAdminPass(Protection& p, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmAdminPass>()), m_protection(p) {
    setFont(Appearance::programFont());
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    for (QLineEdit* field : {ui->txtPass, ui->txtConfirmaPass})
        Appearance::maskPassword(field);
    showPanel(false);

    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TfrmAdminPass::focusWindowChanged);
    connect(ui->RdbConPass, &QRadioButton::clicked, this, &TfrmAdminPass::ConPass);
    connect(ui->RdbSinPass, &QRadioButton::clicked, this, &TfrmAdminPass::SinPass);
    connect(ui->CheckEncript, &QCheckBox::clicked, this,
            [this](bool checked) { m_protection.PasswordsEncrypted = checked; });
    connect(ui->CheckAgEncript, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_encryptAgenda)
            *m_encryptAgenda = checked;
    });
    connect(ui->CheckLogEncript, &QCheckBox::toggled, this, [this](bool checked) {
        if (m_encryptLog)
            *m_encryptLog = checked;
    });
    connect(ui->CheckLlavero, &QCheckBox::clicked, this, &TfrmAdminPass::CheckLlaveroClick);
    showKeyringState();
    connect(ui->BtnAceptar, &QPushButton::clicked, this, &TfrmAdminPass::BtnAceptarClick);
    connect(ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmAdminPass::~TfrmAdminPass() = default;

void TfrmAdminPass::setAgendaChoice(bool* encryptAgenda) {
    m_encryptAgenda = encryptAgenda;
    if (m_encryptAgenda)
        ui->CheckAgEncript->setChecked(*m_encryptAgenda);
}
bool TfrmAdminPass::encryptAgenda() const {
    return m_encryptAgenda ? *m_encryptAgenda : ui->CheckAgEncript->isChecked();
}
bool TfrmAdminPass::encryptLog() const {
    return m_encryptLog ? *m_encryptLog : ui->CheckLogEncript->isChecked();
}
void TfrmAdminPass::setEncryptLog(bool on) {
    ui->CheckLogEncript->setChecked(on);
    if (m_encryptLog)
        *m_encryptLog = on;
}
void TfrmAdminPass::bindEncryptLog(bool& choice) {
    m_encryptLog = &choice;
    ui->CheckLogEncript->setChecked(choice);
}

void TfrmAdminPass::setPasswordKeeper(PasswordKeeper* keeper) {
    m_keeper = keeper;
    showKeyringState();
}

void TfrmAdminPass::showKeyringState() {
    ui->CheckLlavero->setChecked(m_keeper && m_keeper->keyringOn());
    ui->CheckLlavero->setEnabled(m_keeper && !m_keeper->moving());
}

void TfrmAdminPass::CheckLlaveroClick(bool checked) {
    if (!m_keeper || m_keeper->moving())
        return;
    // The box shows the choice and stays disabled until the passwords are where it says, or back where they were.
    ui->CheckLlavero->setEnabled(false);
    const QPointer<TfrmAdminPass> self(this);
    auto done = [self](PasswordKeeper::Outcome outcome, const QByteArray& message) {
        if (!self)
            return;
        self->showKeyringState();
        if (outcome == PasswordKeeper::Outcome::Unavailable || outcome == PasswordKeeper::Outcome::Failed)
            Dialogs::message(self, Cp1252::toUnicode(message), QStringLiteral("Tarvelo"), Dialogs::Icon::Warning);
    };
    if (checked)
        m_keeper->moveToKeyring(done);
    else
        m_keeper->moveToFile(done);
}

void TfrmAdminPass::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

bool TfrmAdminPass::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        if (!m_awayInOwnDialog && isVisible())
            FormActivate();
        m_awayInOwnDialog = false;
    }
    return QDialog::event(event);
}

void TfrmAdminPass::focusWindowChanged(QWindow* now) {
    // Our own message and input boxes do not count as leaving the window: coming back from the mismatch message
    // must not take away the panel the user is typing in.
    if (now && now != windowHandle())
        m_awayInOwnDialog = ownedBy(now, this);
}

void TfrmAdminPass::showPanel(bool visible) {
    // The window ends at the panel's top edge while the panel is hidden.
    const int height = visible ? ui->Panel1->y() + ui->Panel1->height() + 10 : ui->Panel1->y();
    setFixedSize(width(), height);
    ui->Panel1->setVisible(visible);
}

void TfrmAdminPass::showError(const QString& text) {
    Dialogs::message(this, text, QStringLiteral("Error"), Dialogs::Icon::Error);
}

void TfrmAdminPass::FormActivate() {
    // A password only the older check vouches for: one line says how to get the stronger one, above the panel.
    const bool older = OlderCheckOnly(m_protection);
    ui->LblComprobacion->setVisible(older);
    ui->Panel1->move(ui->Panel1->x(), older ? ui->LblComprobacion->geometry().bottom() + 4 : 100);
    if (passwordSet(m_protection)) {
        ui->RdbConPass->setChecked(true);
        ConPass();
    } else {
        ui->RdbSinPass->setChecked(true);
        SinPass();
    }
    ui->CheckEncript->setChecked(m_protection.PasswordsEncrypted);
    showKeyringState();
    if (m_encryptAgenda)
        ui->CheckAgEncript->setChecked(*m_encryptAgenda);
    if (m_encryptLog)
        ui->CheckLogEncript->setChecked(*m_encryptLog);
}

void TfrmAdminPass::ConPass() {
    showPanel(!passwordSet(m_protection));
}

void TfrmAdminPass::SinPass() {
    if (!passwordSet(m_protection)) {
        showPanel(false);
        return;
    }
    // Masked, so that the password is not shown on screen while it is typed.
    QString answer;
    if (!Dialogs::input(this, QStringLiteral("Contraseña"),
                        QStringLiteral("Introduzca su contraseña para realizar la acción solicitada"), answer, true) ||
        answer.isEmpty()) {
        ui->RdbConPass->setChecked(true);
        ui->RdbConPass->setFocus();
        return;
    }
    if (Cp1252::fromUnicode(answer) != m_protection.ProgramPassword) {
        showError(QStringLiteral("La contraseña no es válida"));
        ui->RdbConPass->setChecked(true);
        ui->RdbConPass->setFocus();
        ConPass();
        return;
    }
    SetProgramPassword(m_protection, NoPasswordKey());
    showPanel(false);
}

void TfrmAdminPass::BtnAceptarClick() {
    const QString typed = ui->txtPass->text();
    if (typed != ui->txtConfirmaPass->text()) {
        showError(QStringLiteral("Las contraseñas no coinciden"));
        return;
    }
    if (typed.size() > 3) {
        SetProgramPassword(m_protection, Cp1252::fromUnicode(typed));
        accept();
        return;
    }
    showError(QStringLiteral("La contraseña debe tener 4 ó más caracteres"));
}
