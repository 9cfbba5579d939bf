#pragma once

#include <QString>
#include <QStringList>

class BrowserPlugin;
class QProcessEnvironment;

// Loads the browser window's plugin from a folder (the program's own, where the build puts it). Once loaded it
// stays for the run.
class BrowserLoader {
public:
    static QString fileName(); // the plugin's file name
    // nullptr when it cannot be loaded or would not run; error then says why, in words for the person.
    static BrowserPlugin* load(const QString& folder, QString* error);
    // Why the plugin at `path` did not load, from the loader's own words: what to install when the web engine is
    // missing (a minimal installation leaves it out), otherwise the file and the loader's reason.
    static QString failureText(const QString& path, const QString& loaderError);
    // The web engine refuses to run its sandbox for root and then ends the whole program; only switching the
    // sandbox off (in the environment or on the command line) lets it run.
    static bool sandboxRefusesRoot(bool root, const QProcessEnvironment& environment, const QStringList& arguments);
};
