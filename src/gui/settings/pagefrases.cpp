#include "pagefrases.h"

#include "pagefields.h"
#include "ui_PageFrases.h"

#include "settings/options.h"

PageFrases::PageFrases(Options& options, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::PageFrases>()), m_options(options) {
    ui->setupUi(this);
    const std::array<QLineEdit*, 9> phrases = fields();
    for (size_t i = 0; i < phrases.size(); ++i)
        PageFields::bind(phrases[i], m_options.Frases[i]);
}

PageFrases::~PageFrases() = default;

std::array<QLineEdit*, 9> PageFrases::fields() const {
    return {ui->TxtF1, ui->TxtF2, ui->TxtF3, ui->TxtF4, ui->TxtF5, ui->TxtF6, ui->TxtF7, ui->TxtF8, ui->TxtF9};
}

void PageFrases::refresh() {
    const std::array<QLineEdit*, 9> phrases = fields();
    for (size_t i = 0; i < phrases.size(); ++i)
        PageFields::show(phrases[i], m_options.Frases[i]);
}
