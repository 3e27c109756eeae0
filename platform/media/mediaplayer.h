// Plays one music file at a time for the windows, which poll its state and times from a timer.
#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QString>

namespace platform::media {

// Units of 100 ns: 10,000,000 per second.
using TMediaTime = qint64;

enum class TMediaState { Unavailable, Playing, Stopped };

// The backend loads a file asynchronously. Until it has, the player counts as holding the file:
// state() is Stopped, or Playing once play() was called (playback starts as soon as loading is
// done), currentTime() is 0 and duration() is kUnknownDuration. A file that turns out not to be
// playable is dropped as soon as the backend says so (a fraction of a second for a local file):
// state() becomes Unavailable, nothing is raised or shown. A missing file is dropped at once.
//
// currentTime() equals duration() only when the media has played to its end or there is none
// (both 0): a poll that takes equal times for the end never stops a file still loading.
//
// The getters only read what the backend already holds, so polling them is cheap; they follow
// playback as long as the owner's thread runs its event loop.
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
    void dropMedia();
    void onMediaStatusChanged(QMediaPlayer::MediaStatus status);
    qint64 lengthMs() const;

    // One per file, existing exactly while the player holds media. Qt 6.4's GStreamer player can
    // deadlock if it is told anything while its decoder is being set up, so until it has loaded
    // play() only takes note and a replaced one is left alone until it has loaded too. After a
    // failed file it blocks for a second on its next command, so it is never reused.
    QMediaPlayer *m_backend = nullptr;
    bool m_loaded = false;
    bool m_playPending = false;
    QString m_fileName;
    bool m_atEnd = false;
    // Length in ms learned when the file played out; the backend may not have known it before
    // (short MP3s) or may have estimated it slightly off.
    qint64 m_playedLengthMs = 0;
};

} // namespace platform::media
