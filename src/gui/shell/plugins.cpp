#include "plugins.h"

#include "gui/gateways/browserloader.h"
#include "gui/gateways/browserplugin.h"
#include "shell/installation.h"
#include "soundplugin.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPluginLoader>

QString Plugins::browserDir;
QString Plugins::soundDir;

namespace {

QString folderOr(const QString& chosen) {
    return chosen.isEmpty() ? PluginFolder(QCoreApplication::applicationDirPath()) : chosen;
}

} // namespace

void Plugins::playSound(const QString& path) {
    if (path.isEmpty())
        return;
    if (!m_sound && !m_soundTried) {
        m_soundTried = true;
        auto* loader =
            new QPluginLoader(QDir(folderOr(soundDir)).absoluteFilePath(QStringLiteral(TARVELO_SOUND_PLUGIN)), m_owner);
        m_sound = qobject_cast<SoundPlugin*>(loader->instance());
    }
    if (m_sound)
        m_sound->play(path);
}

QDialog* Plugins::browserWindow(BrowserHost& host, QString* error) {
    if (m_browser)
        return m_browser;
    BrowserPlugin* plugin = BrowserLoader::load(folderOr(browserDir), error);
    if (!plugin)
        return nullptr;
    m_browser = plugin->createBrowserWindow(host, m_owner);
    return m_browser;
}
