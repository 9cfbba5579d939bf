#include "tfrmdebug.h"

#include "ui_TFrmDebug.h"

TFrmDebug::TFrmDebug(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmDebug>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(419, 433);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(11);
    ui->MemDebug->setFont(mono);
}

TFrmDebug::~TFrmDebug() = default;

void TFrmDebug::showTrace(const QString& text) {
    ui->MemDebug->clear();
    ui->MemDebug->setPlainText(text);
    exec();
}
