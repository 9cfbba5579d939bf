#include "pageregistros.h"

#include "pagefields.h"
#include "ui_PageRegistros.h"

#include "engine/smsengine.h"

#include <QSignalBlocker>

using PageFields::bytes;
using PageFields::text;

PageRegistros::PageRegistros(SmsEngine& engine, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::PageRegistros>()), m_engine(engine) {
    ui->setupUi(this);
    for (QWidget* w : {static_cast<QWidget*>(ui->TxtUsuario), static_cast<QWidget*>(ui->TxtContrasena),
                       static_cast<QWidget*>(ui->ComboServer), static_cast<QWidget*>(ui->ComboCuenta),
                       static_cast<QWidget*>(ui->Label19)})
        w->installEventFilter(this);

    // The editor's fields follow every keystroke, so whatever changes the service or the account stores what was
    // typed, whichever way the focus went.
    connect(ui->TxtUsuario, &QLineEdit::textEdited, this,
            [this](const QString& s) { m_engine.accountEditor().usuario = bytes(s); });
    connect(ui->TxtContrasena, &QLineEdit::textEdited, this,
            [this](const QString& s) { m_engine.accountEditor().contrasena = bytes(s); });
    connect(ui->ComboServer, qOverload<int>(&QComboBox::currentIndexChanged), this, &PageRegistros::ComboServerChange);
    connect(ui->ComboCuenta, qOverload<int>(&QComboBox::currentIndexChanged), this, &PageRegistros::ComboCuentaChange);
}

PageRegistros::~PageRegistros() = default;

void PageRegistros::FormShow() {
    m_engine.editorShown();
    refresh();
}

void PageRegistros::FormClose() {
    storeFieldsIntoEditor();
    m_engine.editorClosed();
    refresh();
}

void PageRegistros::refresh() {
    const AccountEditor& ed = m_engine.accountEditor();
    {
        const QSignalBlocker block(ui->ComboServer);
        QStringList shown;
        for (int i = 0; i < ui->ComboServer->count(); ++i)
            shown << ui->ComboServer->itemText(i);
        if (shown != ed.comboServer) {
            ui->ComboServer->clear();
            ui->ComboServer->addItems(ed.comboServer);
        }
        ui->ComboServer->setCurrentIndex(ed.serverPos);
    }
    {
        const QSignalBlocker block(ui->ComboCuenta);
        ui->ComboCuenta->setCurrentIndex(ed.cuentaPos);
    }
    PageFields::show(ui->TxtUsuario, ed.usuario);
    PageFields::show(ui->TxtContrasena, ed.contrasena);
    QString info = text(ed.serverInfo);
    info.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ui->ServerInfo->setText(info);
}

void PageRegistros::storeFieldsIntoEditor() {
    m_engine.accountEditor().usuario = bytes(ui->TxtUsuario->text());
    m_engine.accountEditor().contrasena = bytes(ui->TxtContrasena->text());
}

void PageRegistros::ComboServerChange(int index) {
    if (index < 0)
        return;
    storeFieldsIntoEditor();
    m_engine.editorServiceChosen(index);
    refresh();
}

void PageRegistros::ComboCuentaChange(int index) {
    if (index < 0)
        return;
    storeFieldsIntoEditor();
    m_engine.editorAccountChosen(index);
    refresh();
}

bool PageRegistros::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        AccountEditor& ed = m_engine.accountEditor();
        if (watched == ui->TxtUsuario) {
            ed.usuario = bytes(ui->TxtUsuario->text());
            ed.storeUser();
        } else if (watched == ui->TxtContrasena) {
            ed.contrasena = bytes(ui->TxtContrasena->text());
            ed.storePassword();
        } else if (watched == ui->ComboServer || watched == ui->ComboCuenta) {
            storeFieldsIntoEditor();
            ed.storeBoth();
        }
    } else if (watched == ui->Label19 && PageFields::isClick(watched, event)) {
        // A service without a registration page opens the browser on an empty page.
        m_engine.frontend().openUrl(m_engine.registrationUrl());
    }
    return QWidget::eventFilter(watched, event);
}
