#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmDebug;
}

// Shows one request and its raw answer while the debug trace is on.
class TFrmDebug : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDebug(QWidget* parent = nullptr);
    ~TFrmDebug() override;
    void showTrace(const QString& text); // modal

private:
    std::unique_ptr<Ui::TFrmDebug> ui;
};
