#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

// The notification-area icon: its menu (the window, the program's web pages, "Salir"), a double click that brings
// the window back, and the turning icon while a send runs.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // webPages: the menu's entries for the program's web pages, triggered as they are.
    TrayIcon(QWidget* window, const QList<QAction*>& webPages);

    QSystemTrayIcon* icon() const { return m_icon; }
    void setShown(bool on);
    void setAnimated(bool running);

Q_SIGNALS:
    void openRequested();
    void quitRequested();

private:
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QTimer* m_timer = nullptr;
    int m_frame = 0;
};
