#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

namespace Ui {
class TFrmHistorial;
}

// The "what is new" window. Not modal: while it is open the main window is disabled, and closing it gives the
// main window back.
class TFrmHistorial : public QWidget {
    Q_OBJECT
public:
    explicit TFrmHistorial(QWidget* parent = nullptr);
    ~TFrmHistorial() override;

    // Drops the main window's stay-on-top state, disables it and shows this window centred over it, without
    // waiting.
    void showFor(QWidget* mainWindow);
    // Background and text colour (0x00BBGGRR) of the window's edit fields, memos, lists and drop-down boxes.
    void applyColors(unsigned back, unsigned text);

Q_SIGNALS:
    // The main window was enabled again; it then re-applies its "Siempre visible" option.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override; // Escape closes it

private:
    std::unique_ptr<Ui::TFrmHistorial> ui;
    QPointer<QWidget> m_mainWindow;
};
