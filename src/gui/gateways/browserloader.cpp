#include "browserloader.h"

#include "browserplugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QProcessEnvironment>
#include <QSurfaceFormat>

#include <unistd.h>

// Qt's own setter of the context all others share with (exported by Qt GUI, declared only in its private headers).
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The web engine needs the shared context that Qt makes at start-up for programs that set
// Qt::AA_ShareOpenGLContexts; without it the engine crashes. Making it loads the graphics driver, which would slow
// every start-up, so it is made here, the first time the browser is needed.
void prepareSharedContext() {
    if (QOpenGLContext::globalShareContext())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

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

QString BrowserLoader::failureText(const QString& path, const QString& loaderError) {
    if (loaderError.contains(QLatin1String("libQt6WebEngine")))
        return QStringLiteral("falta Qt WebEngine, el motor web que necesita (instala el paquete "
                              "libqt6webenginewidgets6)");
    return QStringLiteral("no se pudo cargar %1 (%2)").arg(QDir::toNativeSeparators(path), loaderError);
}

BrowserPlugin* BrowserLoader::load(const QString& folder, QString* error) {
    if (sandboxRefusesRoot(::geteuid() == 0, QProcessEnvironment::systemEnvironment(), QCoreApplication::arguments())) {
        if (error)
            *error = QStringLiteral("el navegador no funciona con el usuario root; abre Tarvelo con tu usuario");
        return nullptr;
    }
    // Never unloaded: the web engine cannot be shut down and started again within one run.
    const QString path = QDir(folder).absoluteFilePath(fileName());
    if (QFileInfo::exists(path))
        prepareSharedContext();
    auto* loader = new QPluginLoader(path);
    QObject* instance = loader->instance();
    auto* plugin = qobject_cast<BrowserPlugin*>(instance);
    if (plugin)
        return plugin;
    if (error) {
        *error = instance ? QStringLiteral("%1 no es la ventana del navegador").arg(QDir::toNativeSeparators(path))
                          : failureText(path, loader->errorString());
    }
    delete loader;
    return nullptr;
}
