#include "platform/media/mediaplayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace platform::media {

namespace {

constexpr TMediaTime ticksPerMs = 10'000;

} // namespace

MediaPlayer::MediaPlayer(QObject *parent) : QObject(parent) {}

MediaPlayer::~MediaPlayer()
{
    // The backend may still report while it shuts down, after our other members are gone.
    if (m_backend)
        m_backend->disconnect(this);
}

void MediaPlayer::setFileName(const QString &path)
{
    m_fileName = path;
    m_atEnd = false;
    m_playedLengthMs = 0;

    // The backend would report a missing file only later, and with a console warning.
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        dropMedia();
        return;
    }
    if (m_backend)
        m_backend->setSource(QUrl()); // a file set again is read afresh; it may have changed
    else
        m_backend = createBackend();
    m_backend->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void MediaPlayer::play()
{
    if (!m_backend)
        return;
    m_atEnd = false;
    m_backend->play();
}

void MediaPlayer::stop()
{
    if (!m_backend)
        return;
    m_atEnd = false;
    m_backend->stop();
}

TMediaState MediaPlayer::state() const
{
    if (!m_backend)
        return TMediaState::Unavailable;
    if (!m_atEnd && m_backend->playbackState() == QMediaPlayer::PlayingState)
        return TMediaState::Playing;
    return TMediaState::Stopped;
}

TMediaTime MediaPlayer::currentTime() const
{
    if (!m_backend)
        return 0;
    const qint64 length = lengthMs();
    if (m_atEnd)
        return length * ticksPerMs;
    qint64 position = std::max<qint64>(m_backend->position(), 0);
    if (length > 0)
        position = std::min(position, length);
    return position * ticksPerMs;
}

TMediaTime MediaPlayer::duration() const
{
    if (!m_backend)
        return 0;
    return lengthMs() * ticksPerMs;
}

QMediaPlayer *MediaPlayer::createBackend()
{
    auto *backend = new QMediaPlayer(this);
    backend->setAudioOutput(new QAudioOutput(backend));
    connect(backend, &QMediaPlayer::mediaStatusChanged, this, &MediaPlayer::onMediaStatusChanged);
    connect(backend, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            dropMedia();
    });
    return backend;
}

void MediaPlayer::dropMedia()
{
    m_atEnd = false;
    m_playedLengthMs = 0;
    if (!m_backend)
        return;
    m_backend->disconnect(this);
    // Silent at once; deleting it must wait, as this may run inside one of its own notifications.
    m_backend->audioOutput()->setMuted(true);
    m_backend->deleteLater();
    m_backend = nullptr;
}

void MediaPlayer::onMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    if (status == QMediaPlayer::InvalidMedia) {
        dropMedia();
    } else if (status == QMediaPlayer::EndOfMedia) {
        // The file has proven how long it is; an estimate from its header yields to that.
        m_playedLengthMs = std::max({m_playedLengthMs, m_backend->position(), m_backend->duration()});
        m_atEnd = true;
    }
}

qint64 MediaPlayer::lengthMs() const
{
    if (m_playedLengthMs > 0)
        return m_playedLengthMs;
    return std::max<qint64>(m_backend->duration(), 0);
}

} // namespace platform::media
