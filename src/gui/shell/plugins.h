#pragma once

#include <QString>

class BrowserHost;
class QDialog;
class QObject;
class QWidget;
class SoundPlugin;

// The two plugins the program loads the first time it needs them, so that it starts without the multimedia
// libraries and the web engine: the sound player and the browser window. They come from the program's private
// plugin folder, or from the folders tests name.
class Plugins {
public:
    // Where the plugins are loaded from instead of the program's own plugin folder; empty for that folder.
    static QString browserDir;
    static QString soundDir;

    explicit Plugins(QWidget* owner) : m_owner(owner) {}

    // Starts playing a sound; without the plugin the program stays silent, as for a file that cannot be played.
    void playSound(const QString& path);
    bool soundLoaded() const { return m_sound != nullptr; }

    // The browser window, made at its first use for the whole run; nullptr when the plugin cannot be loaded, with
    // the reason in error.
    QDialog* browserWindow(BrowserHost& host, QString* error);
    QDialog* existingBrowserWindow() const { return m_browser; }

private:
    QWidget* m_owner;
    SoundPlugin* m_sound = nullptr;
    bool m_soundTried = false;
    QDialog* m_browser = nullptr;
};
