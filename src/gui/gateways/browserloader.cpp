#include "browserloader.h"

#include "browserplugin.h"

#include <QDir>
#include <QPluginLoader>

QString BrowserLoader::fileName() {
    return QStringLiteral(TARVELO_BROWSER_PLUGIN);
}

BrowserPlugin* BrowserLoader::load(const QString& folder, QString* error) {
    // Never unloaded: the web engine cannot be shut down and started again within one run.
    auto* loader = new QPluginLoader(QDir(folder).absoluteFilePath(fileName()));
    QObject* instance = loader->instance();
    auto* plugin = qobject_cast<BrowserPlugin*>(instance);
    if (plugin)
        return plugin;
    if (error)
        *error = instance ? QStringLiteral("%1 no es la ventana del navegador").arg(loader->fileName())
                          : loader->errorString();
    delete loader;
    return nullptr;
}
