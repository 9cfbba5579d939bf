#include "browserloader.h"

#include "browserplugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QProcessEnvironment>

#include <unistd.h>

QString BrowserLoader::fileName() {
    return QStringLiteral(TARVELO_BROWSER_PLUGIN);
}

bool BrowserLoader::sandboxRefusesRoot(bool root, const QProcessEnvironment& environment,
                                       const QStringList& arguments) {
    if (!root || environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
        return false;
    const QString noSandbox = QStringLiteral("--no-sandbox");
    return !environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"))
                .split(QLatin1Char(' '))
                .contains(noSandbox) &&
           !arguments.contains(noSandbox);
}

BrowserPlugin* BrowserLoader::load(const QString& folder, QString* error) {
    if (sandboxRefusesRoot(::geteuid() == 0, QProcessEnvironment::systemEnvironment(), QCoreApplication::arguments())) {
        if (error)
            *error = QStringLiteral("el navegador no funciona con el usuario root; abre Tarvelo con tu usuario");
        return nullptr;
    }
    // Never unloaded: the web engine cannot be shut down and started again within one run.
    const QString path = QDir(folder).absoluteFilePath(fileName());
    auto* loader = new QPluginLoader(path);
    QObject* instance = loader->instance();
    auto* plugin = qobject_cast<BrowserPlugin*>(instance);
    if (plugin)
        return plugin;
    if (error) {
        *error = instance ? QStringLiteral("%1 no es la ventana del navegador").arg(QDir::toNativeSeparators(path))
                          : QStringLiteral("no se pudo cargar %1 (%2)")
                                .arg(QDir::toNativeSeparators(path), loader->errorString());
    }
    delete loader;
    return nullptr;
}
