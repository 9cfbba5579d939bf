#include "pagecolores.h"

#include "pagefields.h"
#include "ui_PageColores.h"

#include "gui/shell/appearance.h"
#include "gui/shell/dialogs.h"

#include "settings/options.h"

namespace {

void showColour(QFrame* panel, unsigned bgr) {
    panel->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid gray; }")
                             .arg(Appearance::toQColor(bgr).name()));
}

} // namespace

PageColores::PageColores(Options& options, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::PageColores>()), m_options(options) {
    ui->setupUi(this);
    ui->PanColorFondo->installEventFilter(this);
    ui->PanColorLetra->installEventFilter(this);
    connect(ui->BotonRestablecer, &QPushButton::clicked, this, &PageColores::BotonRestablecerClick);
    refresh();
}

PageColores::~PageColores() = default;

void PageColores::refresh() {
    showColour(ui->PanColorFondo, m_options.ColorFondo);
    showColour(ui->PanColorLetra, m_options.ColorLetra);
}

bool PageColores::eventFilter(QObject* watched, QEvent* event) {
    if (PageFields::isClick(watched, event)) {
        if (watched == ui->PanColorFondo)
            PanColorFondoClick();
        else if (watched == ui->PanColorLetra)
            PanColorLetraClick();
    }
    return QWidget::eventFilter(watched, event);
}

void PageColores::setColours(unsigned back, unsigned text) {
    m_options.ColorFondo = back;
    m_options.ColorLetra = text;
    refresh();
    Q_EMIT colorsChanged(back, text);
}

void PageColores::PanColorFondoClick() {
    if (const std::optional<QColor> c = Dialogs::colour(this))
        setColours(Appearance::fromQColor(*c), m_options.ColorLetra);
}

void PageColores::PanColorLetraClick() {
    if (const std::optional<QColor> c = Dialogs::colour(this))
        setColours(m_options.ColorFondo, Appearance::fromQColor(*c));
}

void PageColores::BotonRestablecerClick() {
    setColours(0, 65535);
}
