#include "tfrmamena.h"

#include "ui_TfrmAmena.h"

#include "gui/shell/appearance.h"

#include <QCloseEvent>
#include <QLocale>
#include <QShowEvent>

namespace {

constexpr int kDaysAhead = 60;

} // namespace

TfrmAmena::TfrmAmena(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmAmena>()) {
    setFont(Appearance::programFont());
    ui->setupUi(this);
    // A title but no title-bar buttons: only the three buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    setModal(true);
    // Month and day names in the program's language, whatever the desktop's.
    ui->calendario->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    for (int h = 0; h < 24; ++h)
        ui->combohora->addItem(QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
    for (int m = 0; m < 60; m += 5)
        ui->combomin->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    ui->combohora->setCurrentIndex(0);
    ui->combomin->setCurrentIndex(0);
    connect(ui->cmdAceptar, &QPushButton::clicked, this, &TfrmAmena::cmdAceptarClick);
    connect(ui->Button1, &QPushButton::clicked, this, &TfrmAmena::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TfrmAmena::Button2Click);
}

TfrmAmena::~TfrmAmena() = default;

Frontend::ScheduleAnswer TfrmAmena::ask(QDate& date, QByteArray& hour, QByteArray& minute) {
    m_answer = Frontend::ScheduleAnswer::Cancelled;
    exec();
    if (m_answer == Frontend::ScheduleAnswer::At) {
        date = m_date;
        hour = m_hour;
        minute = m_minute;
    }
    return m_answer;
}

void TfrmAmena::showEvent(QShowEvent* event) {
    FormShow();
    if (QWidget* main = parentWidget())
        move(main->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    QDialog::showEvent(event);
}

void TfrmAmena::FormShow() {
    const QDate today = QDate::currentDate();
    ui->calendario->setDateRange(today, today.addDays(kDaysAhead));
    ui->calendario->setSelectedDate(today);
}

void TfrmAmena::closeEvent(QCloseEvent* event) {
    // Only the buttons close it, and they hide it first.
    if (isVisible()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmAmena::reject() {
    // Escape closes nothing either.
}

void TfrmAmena::cmdAceptarClick() {
    m_date = ui->calendario->selectedDate();
    m_hour = ui->combohora->currentText().toLatin1();
    m_minute = ui->combomin->currentText().toLatin1();
    finish(Frontend::ScheduleAnswer::At);
}

void TfrmAmena::Button1Click() {
    finish(Frontend::ScheduleAnswer::Now);
}

void TfrmAmena::Button2Click() {
    finish(Frontend::ScheduleAnswer::Cancelled);
}

void TfrmAmena::finish(Frontend::ScheduleAnswer answer) {
    m_answer = answer;
    done(QDialog::Accepted);
}
