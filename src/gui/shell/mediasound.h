#pragma once

#include "soundplugin.h"

#include <QObject>

class QAudioOutput;
class QMediaPlayer;

// The sound plugin: Qt Multimedia's player, made at the first sound.
class MediaSound : public QObject, public SoundPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SoundPlugin_iid)
    Q_INTERFACES(SoundPlugin)
public:
    void play(const QString& path) override;

private:
    QAudioOutput* m_audio = nullptr;
    QMediaPlayer* m_player = nullptr;
};
