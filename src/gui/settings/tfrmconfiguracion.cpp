#include "tfrmconfiguracion.h"

#include "pageabreviaturas.h"
#include "pagecolores.h"
#include "pagefields.h"
#include "pagefrases.h"
#include "pageproxy.h"
#include "pageregistros.h"
#include "pagesonidos.h"
#include "ui_TFrmConfiguracion.h"

#include "gui/shell/appearance.h"

#include "engine/smsengine.h"

#include <QProxyStyle>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>

namespace {

// The platform style with narrower tabs.
class CompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TFrmConfiguracion::TFrmConfiguracion(SmsEngine& engine, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmConfiguracion>()), m_engine(engine) {
    setFont(Appearance::programFont());
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(345, 183);
    // Six captions share 341 pixels: the style's usual tab padding would push the last ones out of sight.
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(ui->Tabs->tabBar());
    ui->Tabs->tabBar()->setStyle(tabStyle);

    // The tabs in their order; each page carries its caption as its title.
    Options& o = m_engine.options();
    m_frases = new ::PageFrases(o, ui->Tabs);
    m_abreviaturas = new ::PageAbreviaturas(m_engine.profile().abbreviationLines, o, ui->Tabs);
    m_registros = new ::PageRegistros(m_engine, ui->Tabs);
    m_colores = new ::PageColores(o, ui->Tabs);
    m_proxy = new ::PageProxy(o, ui->Tabs);
    m_sonidos = new ::PageSonidos(o, ui->Tabs);
    for (QWidget* page :
         {static_cast<QWidget*>(m_frases), static_cast<QWidget*>(m_abreviaturas), static_cast<QWidget*>(m_registros),
          static_cast<QWidget*>(m_colores), static_cast<QWidget*>(m_proxy), static_cast<QWidget*>(m_sonidos)})
        ui->Tabs->addTab(page, page->windowTitle());
    ui->Tabs->setCurrentIndex(PageRegistros);

    // Enter belongs to the abbreviation fields, not to whichever button last had the focus.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(m_colores, &::PageColores::colorsChanged, this, [this](unsigned back, unsigned text) {
        applyColors(back, text);
        Q_EMIT colorsChanged(back, text);
    });
    connect(m_proxy, &::PageProxy::useProxyChanged, this, &TFrmConfiguracion::useProxyChanged);
    connect(m_sonidos, &::PageSonidos::playSound, this, &TFrmConfiguracion::playSound);

    applyColors(o.ColorFondo, o.ColorLetra);
    refreshFromModel();
}

TFrmConfiguracion::~TFrmConfiguracion() = default;

// ---- Showing and closing ----------------------------------------------------------------------------------------

void TFrmConfiguracion::showPage(int index) {
    ui->Tabs->setCurrentIndex(index);
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    exec();
}

int TFrmConfiguracion::currentPage() const {
    return ui->Tabs->currentIndex();
}

void TFrmConfiguracion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmConfiguracion::FormShow() {
    m_colores->refresh();
    m_abreviaturas->resetEditor();
    m_registros->FormShow();
}

void TFrmConfiguracion::done(int result) {
    const bool wasVisible = isVisible();
    QDialog::done(result);
    if (wasVisible)
        FormClose();
}

void TFrmConfiguracion::FormClose() {
    Q_EMIT abbreviationsChanged();
    m_registros->FormClose();
    Q_EMIT closed();
}

void TFrmConfiguracion::refreshFromModel() {
    m_frases->refresh();
    m_abreviaturas->refresh();
    m_registros->refresh();
    m_colores->refresh();
    m_proxy->refresh();
    m_sonidos->refresh();
}

void TFrmConfiguracion::applyColors(unsigned back, unsigned text) {
    for (int i = 0; i < ui->Tabs->count(); ++i)
        Appearance::paintChildren(ui->Tabs->widget(i), back, text);
}

QStringList TFrmConfiguracion::abbreviationLines() const {
    return m_abreviaturas->shownLines();
}

void TFrmConfiguracion::setAbbreviationLines(const QStringList& lines) {
    QList<QByteArray> stored;
    stored.reserve(lines.size());
    for (const QString& line : lines)
        stored << PageFields::bytes(line);
    m_abreviaturas->replaceLines(stored);
}
