#include "platform/media/mediaplayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace platform::media {

namespace {

constexpr TMediaTime ticksPerMs = 10'000;

bool isLoading(QMediaPlayer::MediaStatus status)
{
    return status == QMediaPlayer::NoMedia || status == QMediaPlayer::LoadingMedia;
}

// Silences `backend` now and deletes it once it may safely be touched, that is when loading has
// come to an end one way or the other. Until then it belongs to nobody.
void retire(QMediaPlayer *backend)
{
    backend->audioOutput()->setMuted(true);
    if (!isLoading(backend->mediaStatus())) {
        // Deferred, as we may be inside one of its own notifications.
        backend->deleteLater();
        return;
    }
    backend->setParent(nullptr);
    QObject::connect(backend, &QMediaPlayer::mediaStatusChanged, backend, [backend](QMediaPlayer::MediaStatus status) {
        if (!isLoading(status))
            backend->deleteLater();
    });
}

} // namespace

MediaPlayer::MediaPlayer(QObject *parent) : QObject(parent) {}

MediaPlayer::~MediaPlayer()
{
    dropMedia();
}

void MediaPlayer::setFileName(const QString &path)
{
    dropMedia();
    m_fileName = path;

    // The backend would report a missing file only later, and with a console warning.
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return;

    m_backend = new QMediaPlayer(this);
    m_backend->setAudioOutput(new QAudioOutput(m_backend));
    connect(m_backend, &QMediaPlayer::mediaStatusChanged, this, &MediaPlayer::onMediaStatusChanged);
    connect(m_backend, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            dropMedia();
    });
    m_backend->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void MediaPlayer::play()
{
    if (!m_backend)
        return;
    m_atEnd = false;
    if (m_loaded)
        m_backend->play();
    else
        m_playPending = true;
}

void MediaPlayer::stop()
{
    if (!m_backend)
        return;
    m_atEnd = false;
    m_playPending = false;
    if (m_loaded)
        m_backend->stop();
}

TMediaState MediaPlayer::state() const
{
    if (!m_backend)
        return TMediaState::Unavailable;
    const bool playing = m_loaded ? m_backend->playbackState() == QMediaPlayer::PlayingState : m_playPending;
    return playing && !m_atEnd ? TMediaState::Playing : TMediaState::Stopped;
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
    const qint64 length = lengthMs();
    if (length <= 0 && !m_atEnd)
        return kUnknownDuration;
    return length * ticksPerMs;
}

void MediaPlayer::dropMedia()
{
    m_loaded = false;
    m_playPending = false;
    m_atEnd = false;
    m_playedLengthMs = 0;
    if (!m_backend)
        return;
    m_backend->disconnect(this);
    retire(m_backend);
    m_backend = nullptr;
}

void MediaPlayer::onMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    if (status == QMediaPlayer::InvalidMedia) {
        dropMedia();
        return;
    }
    if (!m_loaded && !isLoading(status)) {
        m_loaded = true;
        if (m_playPending) {
            m_playPending = false;
            m_backend->play();
        }
    }
    if (status == QMediaPlayer::EndOfMedia) {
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
