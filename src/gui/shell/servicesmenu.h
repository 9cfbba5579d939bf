#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class SmsEngine;

// The "&Servidores" menu, one item per catalogue entry: a service's item selects it, an option's item switches the
// flag its service keeps. sync() shows what the engine holds.
class ServicesMenu : public QObject {
    Q_OBJECT
public:
    ServicesMenu(SmsEngine& engine, QMenu* menu);
    void sync();

private:
    SmsEngine& m_engine;
    QList<QAction*> m_actions; // one per catalogue position
};
