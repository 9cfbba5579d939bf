#include "tfrmcodigo.h"

#include "gui/shell/appearance.h"

#include "ui_TFrmCodigo.h"

#include <QPixmap>
#include <QPushButton>

TFrmCodigo::TFrmCodigo(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmCodigo>()) {
    setFont(Appearance::programFont());
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    connect(ui->Button1, &QPushButton::clicked, this, &TFrmCodigo::Button1Click);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &TFrmCodigo::BtnCancelClick);
    connect(ui->Reload, &QPushButton::clicked, this, &TFrmCodigo::ReloadClick);
}

TFrmCodigo::~TFrmCodigo() = default;

QString TFrmCodigo::AskCode(const QString& picturePath, bool reloadAllowed, QString& code) {
    ui->Reload->setEnabled(reloadAllowed);
    ui->Imagen->setPixmap(QPixmap(picturePath));
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    exec();
    code = m_code;
    return m_result;
}

void TFrmCodigo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFrmCodigo::FormShow() {
    ui->TxtCodigo->setFocus();
}

void TFrmCodigo::Button1Click() {
    m_code = ui->TxtCodigo->text();
    closeBy(QStringLiteral("Aceptar"), Accepted);
}

void TFrmCodigo::BtnCancelClick() {
    m_code = ui->TxtCodigo->text();
    closeBy(QStringLiteral("Cancelar"), Rejected);
}

void TFrmCodigo::ReloadClick() {
    closeBy(QStringLiteral("Recargar"), Rejected); // the code text stays as it was
}

void TFrmCodigo::closeBy(const QString& result, int r) {
    m_result = result;
    m_byButton = true;
    done(r);
}

void TFrmCodigo::done(int r) {
    FormClose();
    QDialog::done(r);
}

void TFrmCodigo::FormClose() {
    if (!m_byButton)
        m_result = QStringLiteral("Cancelar"); // the close box, or Escape
    m_byButton = false;
    ui->TxtCodigo->clear();
}
