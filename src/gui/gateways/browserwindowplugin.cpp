#include "browserwindowplugin.h"

#include "tfrmweb.h"

QDialog* BrowserWindowPlugin::createBrowserWindow(BrowserHost& host, QWidget* parent) {
    return new TfrmWeb(host, parent);
}
