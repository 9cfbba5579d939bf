#include "trayicon.h"

#include "appearance.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// The still frame is the program's icon.
QIcon frame(int n) {
    return Appearance::icon(n == 0 ? QStringLiteral("tarvelo") : QStringLiteral("tray%1").arg(n));
}

} // namespace

TrayIcon::TrayIcon(QWidget* window, const QList<QAction*>& webPages) : QObject(window) {
    m_icon = new QSystemTrayIcon(frame(0), window);
    m_icon->setObjectName(QStringLiteral("TrayIcon"));
    m_icon->setToolTip(QStringLiteral("Tarvelo"));
    m_menu = new QMenu(window);
    m_menu->setObjectName(QStringLiteral("PopupTray"));
    QAction* open = m_menu->addAction(QStringLiteral("Tarvelo"), this, &TrayIcon::openRequested);
    open->setObjectName(QStringLiteral("PopupAbrir"));
    m_menu->setDefaultAction(open);
    static const char* const kCaptions[] = {"Página del Programa", "Foro del Programa", "Web para novatos"};
    for (int i = 0; i < webPages.size() && i < 3; ++i)
        m_menu->addAction(QString::fromUtf8(kCaptions[i]), webPages.at(i), &QAction::trigger);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Salir"), this, &TrayIcon::quitRequested);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) // a single click does nothing; the menu opens on the other button
            Q_EMIT openRequested();
    });
    m_timer = new QTimer(this);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % 4;
        m_icon->setIcon(frame(m_frame));
    });
}

void TrayIcon::setShown(bool on) {
    m_icon->setVisible(on);
}

void TrayIcon::setAnimated(bool running) {
    if (running) {
        m_timer->start();
        return;
    }
    m_timer->stop();
    m_frame = 0;
    m_icon->setIcon(frame(0));
}
