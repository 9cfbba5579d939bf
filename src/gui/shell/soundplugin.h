#pragma once

#include <QString>
#include <QtPlugin>

// Sounds are played by a plugin of their own, so that the program starts without the multimedia libraries and
// loads them the first time a sound is played.
class SoundPlugin {
public:
    virtual ~SoundPlugin() = default;
    // Starts playing the file without waiting for its end; a file that cannot be played stays silent.
    virtual void play(const QString& path) = 0;
};

#define SoundPlugin_iid "tarvelo.SoundPlugin/1.0"
Q_DECLARE_INTERFACE(SoundPlugin, SoundPlugin_iid)
