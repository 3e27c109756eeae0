#include "platform/media/mediaplayer.h"

#include <QFileInfo>
#include <algorithm>

namespace platform::media {

namespace {

constexpr std::int64_t nsPerTick = 100;

TMediaTime lengthOf(const AudioProgress &progress)
{
    if (progress.durationNs > 0)
        return progress.durationNs / nsPerTick;
    return progress.ended ? 0 : MediaPlayer::kUnknownDuration;
}

} // namespace

MediaPlayer::MediaPlayer(QObject *parent) : QObject(parent) {}

MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::setFileName(const QString &path)
{
    m_session.reset();
    m_playing = false;
    m_posted = 0;
    m_fileName = path;

    // The backend would report a missing file only later.
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return;
    m_session = std::make_unique<PlayerSession>(info.absoluteFilePath());
}

void MediaPlayer::play()
{
    // Without media there is nothing to play; while playing, playback goes on.
    if (state() != TMediaState::Stopped)
        return;
    m_playing = true;
    m_posted = m_session->post(PlayerSession::Command::Play);
}

void MediaPlayer::stop()
{
    if (!playableReport())
        return;
    m_playing = false;
    m_posted = m_session->post(PlayerSession::Command::Stop);
}

std::optional<PlayerSession::Report> MediaPlayer::playableReport() const
{
    if (!m_session)
        return std::nullopt;
    PlayerSession::Report report = m_session->report();
    if (report.failed)
        return std::nullopt;
    return report;
}

TMediaState MediaPlayer::state() const
{
    const auto report = playableReport();
    if (!report)
        return TMediaState::Unavailable;
    // Until the backend has carried out the last command, the command stands.
    const bool ended = report->done == m_posted && report->progress.ended;
    return m_playing && !ended ? TMediaState::Playing : TMediaState::Stopped;
}

TMediaTime MediaPlayer::currentTime() const
{
    const auto report = playableReport();
    // A play or stop not yet carried out starts from, or goes back to, the beginning.
    if (!report || report->done != m_posted)
        return 0;
    const AudioProgress &progress = report->progress;
    if (progress.ended)
        return lengthOf(progress);
    std::int64_t position = std::max<std::int64_t>(progress.positionNs, 0);
    if (progress.durationNs > 0)
        position = std::min(position, progress.durationNs);
    return position / nsPerTick;
}

TMediaTime MediaPlayer::duration() const
{
    const auto report = playableReport();
    return report ? lengthOf(report->progress) : 0;
}

} // namespace platform::media
