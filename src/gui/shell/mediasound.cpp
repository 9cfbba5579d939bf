#include "mediasound.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

void MediaSound::play(const QString& path) {
    if (!m_player) {
        m_audio = new QAudioOutput(this);
        m_player = new QMediaPlayer(this);
        m_player->setAudioOutput(m_audio);
    }
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(path)); // the path is a file, never part of a command
    m_player->play();
}
