#include "tfrmvarios.h"

#include "appearance.h"

#include "base/cp1252.h"
#include "engine/batchsend.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString stateText(BatchItem::State state) {
    switch (state) {
    case BatchItem::State::Pending:
        return QStringLiteral("pendiente");
    case BatchItem::State::Sending:
        return QStringLiteral("enviando");
    case BatchItem::State::Sent:
        return QStringLiteral("enviado");
    case BatchItem::State::NotSent:
        break;
    }
    return QStringLiteral("no enviado");
}

} // namespace

TFrmVarios::TFrmVarios(BatchSend& batch, QWidget* parent) : QDialog(parent), m_batch(batch) {
    setObjectName(QStringLiteral("TFrmVarios"));
    setWindowTitle(QStringLiteral("Envío a varios"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("LblTotales"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListaDestinatarios"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("Destinatario"), QStringLiteral("Estado"), QStringLiteral("Respuesta")});
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 190);
    m_list->setColumnWidth(1, 90);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("BarraProgreso"));
    m_progress->setRange(0, 100);
    m_pause = new QLabel(this);
    m_pause->setObjectName(QStringLiteral("LblPausa"));

    m_stop = new QPushButton(QStringLiteral("&Parar"), this);
    m_stop->setObjectName(QStringLiteral("BotonParar"));
    m_retry = new QPushButton(QStringLiteral("&Reintentar"), this);
    m_retry->setObjectName(QStringLiteral("BotonReintentar"));
    m_retry->setToolTip(QStringLiteral("Envía otra vez a los que no se ha enviado"));
    m_close = new QPushButton(QStringLiteral("&Cerrar"), this);
    m_close->setObjectName(QStringLiteral("BotonCerrar"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pause, 1);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_retry);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_totals);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    resize(560, 340);

    connect(m_stop, &QPushButton::clicked, this, &TFrmVarios::BotonPararClick);
    connect(m_retry, &QPushButton::clicked, this, &TFrmVarios::BotonReintentarClick);
    connect(m_close, &QPushButton::clicked, this, &TFrmVarios::reject);
    connect(&m_batch, &BatchSend::itemChanged, this, [this](int index) {
        showItem(index);
        m_pause->clear();
        showTotals();
    });
    connect(&m_batch, &BatchSend::pausing, this, [this](int seconds) {
        if (seconds > 0)
            m_pause->setText(QStringLiteral("Pausa de %1 s antes del siguiente").arg(seconds));
    });
    connect(&m_batch, &BatchSend::finished, this, [this] {
        m_pause->clear();
        showTotals();
    });
}

void TFrmVarios::rebuild() {
    m_list->clear();
    for (int i = 0; i < m_batch.items().size(); ++i) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(0, Cp1252::toUnicode(m_batch.items().at(i).label));
        showItem(i);
    }
    m_pause->clear();
    showTotals();
}

void TFrmVarios::showItem(int index) {
    QTreeWidgetItem* row = m_list->topLevelItem(index);
    if (!row || index >= m_batch.items().size())
        return;
    const BatchItem& item = m_batch.items().at(index);
    row->setText(1, stateText(item.state));
    // The texts of the services run over several lines in their boxes; one line is enough here.
    const QString text = Cp1252::toUnicode(item.text).simplified();
    row->setText(2, text);
    row->setToolTip(2, text);
    if (item.state == BatchItem::State::Sending)
        m_list->scrollToItem(row);
}

void TFrmVarios::showTotals() {
    const int total = int(m_batch.items().size());
    const int sent = m_batch.count(BatchItem::State::Sent);
    const int notSent = m_batch.count(BatchItem::State::NotSent);
    auto counted = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    m_totals->setText(counted(total, "destinatario", "destinatarios") + QStringLiteral(": ") +
                      counted(sent, "enviado", "enviados") + QStringLiteral(", ") +
                      counted(notSent, "no enviado", "no enviados") + QStringLiteral(", ") +
                      counted(total - sent - notSent, "pendiente", "pendientes"));
    m_progress->setValue(m_batch.progress());
    const bool running = m_batch.running();
    m_stop->setEnabled(running);
    m_retry->setEnabled(!running && sent < total);
    m_close->setEnabled(!running);
}

void TFrmVarios::BotonPararClick() {
    m_batch.stop();
}

void TFrmVarios::BotonReintentarClick() {
    m_batch.retry();
}

void TFrmVarios::reject() {
    // The list is the only place that tells how each send went; it stays while they run.
    if (m_batch.running())
        return;
    QDialog::reject();
}

void TFrmVarios::applyColors(unsigned back, unsigned text) {
    Appearance::paintChildren(this, back, text);
}
