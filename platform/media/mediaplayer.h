// Plays one music file at a time for the windows, which poll its state and times from a timer.
// Blocks: never. Each file plays in a PlayerSession of its own: the UI thread only posts commands
// and reads what the session last reported, so a media library that stalls holds up no window.
#pragma once

#include "platform/media/playersession.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace platform::media {

// Units of 100 ns: 10,000,000 per second.
using TMediaTime = qint64;

enum class TMediaState { Unavailable, Playing, Stopped };

// The backend loads a file asynchronously. Until it has, the player counts as holding the file:
// state() is Stopped, or Playing once play() was called (playback starts as soon as loading is
// done), currentTime() is 0 and duration() is kUnknownDuration. A file that turns out not to be
// playable is dropped as soon as the backend says so (a fraction of a second for a local file):
// state() becomes Unavailable, nothing is raised or shown. A missing file is dropped at once, and
// so is a file whose backend does not answer within a few seconds; the next file gets a fresh one.
//
// A command shows in the getters at once: after play() the player is Playing, after stop() it is
// Stopped at 0, whether or not the backend has carried the command out yet.
//
// currentTime() equals duration() only when the media has played to its end or there is none
// (both 0): a poll that takes equal times for the end never stops a file still loading.
class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    explicit MediaPlayer(QObject *parent = nullptr);
    ~MediaPlayer() override;

    // The path last set, whether or not it could be opened.
    QString fileName() const { return m_fileName; }
    // Drops the current media and opens `path`; an empty path leaves the player without media.
    void setFileName(const QString &path);

    // Starts playback, from the beginning after the end or a stop.
    void play();
    // Ends playback and rewinds to the beginning.
    void stop();

    // The duration of media whose length is not known yet: still loading, or a file whose
    // length shows only once it has played out.
    static constexpr TMediaTime kUnknownDuration = -1;

    TMediaState state() const;
    TMediaTime currentTime() const;
    TMediaTime duration() const;

private:
    // What the session last reported, when it still holds a playable file.
    std::optional<PlayerSession::Report> playableReport() const;

    std::unique_ptr<PlayerSession> m_session;
    QString m_fileName;
    // Whether play() was called after the last stop(); the end of the file shows in the report.
    bool m_playing = false;
    // The number of the last command posted to the session.
    std::uint64_t m_posted = 0;
};

} // namespace platform::media
