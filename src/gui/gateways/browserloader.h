#pragma once

#include <QString>

class BrowserPlugin;

// Loads the browser window's plugin from a folder (the program's own, where the build puts it). Once loaded it
// stays for the run.
class BrowserLoader {
public:
    static QString fileName(); // the plugin's file name
    // nullptr when it cannot be loaded; error then says why.
    static BrowserPlugin* load(const QString& folder, QString* error);
};
