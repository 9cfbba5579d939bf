#pragma once

#include "browserplugin.h"

#include <QObject>

// The plugin's entry: makes the browser window.
class BrowserWindowPlugin : public QObject, public BrowserPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BrowserPlugin_iid)
    Q_INTERFACES(BrowserPlugin)
public:
    QDialog* createBrowserWindow(BrowserHost& host, QWidget* parent) override;
};
