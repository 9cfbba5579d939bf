#pragma once

#include <QtPlugin>

class BrowserHost;
class QDialog;
class QWidget;

// The browser window lives in a plugin of its own, so that the program starts without the web engine and loads it
// the first time a browser-driven send needs it.
class BrowserPlugin {
public:
    virtual ~BrowserPlugin() = default;
    // The window "VOZUva", made once for the run; its owner shows it modally for each send.
    virtual QDialog* createBrowserWindow(BrowserHost& host, QWidget* parent) = 0;
};

#define BrowserPlugin_iid "tarvelo.BrowserPlugin/1.0"
Q_DECLARE_INTERFACE(BrowserPlugin, BrowserPlugin_iid)
