#include "pagesonidos.h"

#include "pagefields.h"
#include "ui_PageSonidos.h"

#include "gui/shell/dialogs.h"

#include "settings/options.h"

#include <QStyle>

PageSonidos::PageSonidos(Options& options, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::PageSonidos>()), m_options(options) {
    ui->setupUi(this);
    const QPixmap play = style()->standardIcon(QStyle::SP_MediaPlay).pixmap(16, 16);
    ui->Image1->setPixmap(play);
    ui->Image2->setPixmap(play);
    ui->Image1->installEventFilter(this);
    ui->Image2->installEventFilter(this);

    PageFields::bind(ui->CheckSonidoEnviado, m_options.Sonido1);
    PageFields::bind(ui->CheckSonidoNoEnviado, m_options.Sonido2);
    PageFields::bind(ui->TxtSonidoEnviado, m_options.SonidoRuta1);
    PageFields::bind(ui->TxtSonidoNoEnviado, m_options.SonidoRuta2);
    PageFields::bind(ui->CheckFrente, m_options.BringToFront);
    ui->SpinPausa->setMaximum(MaxPausaEnvios);
    PageFields::bind(ui->SpinPausa, m_options.PausaEnvios);
    connect(ui->CheckSonidoEnviado, &QCheckBox::toggled, this, &PageSonidos::enableFields);
    connect(ui->CheckSonidoNoEnviado, &QCheckBox::toggled, this, &PageSonidos::enableFields);
    connect(ui->BotonExaminarSonidoEnviado, &QPushButton::clicked, this, [this] { browseSound(true); });
    connect(ui->BotonExaminarSonidoNoEnviado, &QPushButton::clicked, this, [this] { browseSound(false); });
}

PageSonidos::~PageSonidos() = default;

void PageSonidos::refresh() {
    PageFields::show(ui->CheckSonidoEnviado, m_options.Sonido1);
    PageFields::show(ui->CheckSonidoNoEnviado, m_options.Sonido2);
    PageFields::show(ui->TxtSonidoEnviado, m_options.SonidoRuta1);
    PageFields::show(ui->TxtSonidoNoEnviado, m_options.SonidoRuta2);
    PageFields::show(ui->CheckFrente, m_options.BringToFront);
    PageFields::show(ui->SpinPausa, m_options.PausaEnvios);
    enableFields();
}

// Each sound's path field and browse button work only while its check box is on.
void PageSonidos::enableFields() {
    ui->TxtSonidoEnviado->setEnabled(m_options.Sonido1);
    ui->BotonExaminarSonidoEnviado->setEnabled(m_options.Sonido1);
    ui->TxtSonidoNoEnviado->setEnabled(m_options.Sonido2);
    ui->BotonExaminarSonidoNoEnviado->setEnabled(m_options.Sonido2);
}

void PageSonidos::browseSound(bool sent) {
    const QString path = Dialogs::openFile(this, QStringLiteral("Archivos de sonido (*.wav *.mp3 *.mid)"));
    if (path.isEmpty())
        return;
    (sent ? ui->TxtSonidoEnviado : ui->TxtSonidoNoEnviado)->setText(path);
}

bool PageSonidos::eventFilter(QObject* watched, QEvent* event) {
    if (PageFields::isClick(watched, event)) {
        if (watched == ui->Image1)
            Q_EMIT playSound(ui->TxtSonidoEnviado->text());
        else if (watched == ui->Image2)
            Q_EMIT playSound(ui->TxtSonidoNoEnviado->text());
    }
    return QWidget::eventFilter(watched, event);
}
