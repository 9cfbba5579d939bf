#pragma once

#include "engine/frontend.h"

#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <memory>

namespace Ui {
class TfrmAmena;
}

// The scheduled-send window of Samsung: a day from today to today + 60 and a time of day, or send now, or cancel.
// It exists for the whole run and keeps the last choice, except the day, which every showing sets to today.
class TfrmAmena : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAmena(QWidget* parent = nullptr);
    ~TfrmAmena() override;

    // Shows the window modally. With At, date, hour and minute are what was chosen; otherwise they are untouched.
    Frontend::ScheduleAnswer ask(QDate& date, QByteArray& hour, QByteArray& minute);

    // Handlers under their design names.
    void FormShow();
    void cmdAceptarClick();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void finish(Frontend::ScheduleAnswer answer);

    std::unique_ptr<Ui::TfrmAmena> ui;
    Frontend::ScheduleAnswer m_answer = Frontend::ScheduleAnswer::Cancelled;
    QDate m_date;
    QByteArray m_hour;
    QByteArray m_minute;
};
