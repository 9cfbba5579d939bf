#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QToolButton;
class QWidget;
class SmsEngine;

// The account menu of the configure button: ten accounts of the service in use, Alt+1..Alt+0 anywhere in the
// window. sync() shows the captions and the chosen account.
class AccountMenu : public QObject {
    Q_OBJECT
public:
    AccountMenu(SmsEngine& engine, QWidget* window, QToolButton* button);
    void sync();

private:
    SmsEngine& m_engine;
    QToolButton* m_button;
    QMenu* m_menu = nullptr;
    QList<QAction*> m_entries; // Ctrl1..Ctrl10
};
