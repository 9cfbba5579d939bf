#pragma once

#include "protection/passwordcheck.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmPass;
}

// The start-up prompt for the program password. Unlimited tries; closing it without the right password ends
// the program.
class TfrmPass : public QDialog {
    Q_OBJECT
public:
    TfrmPass(const QString& dataDir, Protection& protection, QWidget* parent = nullptr);
    ~TfrmPass() override;

    void BtnAceptarClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TfrmPass> ui;
    QString m_dataDir;
    Protection& m_protection;
};
