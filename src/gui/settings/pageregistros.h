#pragma once

#include <QWidget>
#include <memory>

class SmsEngine;
namespace Ui {
class PageRegistros;
}

// Tab "Registros": the account editor. It shows the engine's account editor and hands every change to it.
class PageRegistros : public QWidget {
    Q_OBJECT
public:
    PageRegistros(SmsEngine& engine, QWidget* parent = nullptr);
    ~PageRegistros() override;

    void refresh();
    // The account part of the window's show and close handlers.
    void FormShow();
    void FormClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void storeFieldsIntoEditor();
    void ComboServerChange(int index);
    void ComboCuentaChange(int index);

    std::unique_ptr<Ui::PageRegistros> ui;
    SmsEngine& m_engine;
};
