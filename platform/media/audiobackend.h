// What plays one music file: the media library behind the player, swappable so that tests can put
// in one that never answers. Blocks: every call may block for as long as the library takes; all
// calls for one file come from the one thread of its PlayerSession, never from the UI thread.
#pragma once

#include "platform/core/seam.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

namespace platform::media {

// What the backend knows of its file, read after each of its calls.
struct AudioProgress
{
    bool loaded = false; // ready to play; its length may still be unknown
    bool failed = false; // not playable: not found, not decodable, or the library failed
    bool ended = false;  // played to its end since the last play()
    std::int64_t positionNs = 0;
    std::int64_t durationNs = -1; // -1 while unknown
};

class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    // Starts loading `path`; whether it can be played shows in progress() later.
    virtual void open(const QString &path) = 0;
    // Plays from the beginning after the end or stop(), otherwise from where it is.
    virtual void play() = 0;
    // Ends playback and rewinds to the beginning.
    virtual void stop() = 0;
    // Takes in what the library has reported since the last call.
    virtual AudioProgress progress() = 0;
};

class AudioBackendFactory : public core::Seam<AudioBackendFactory>
{
public:
    virtual ~AudioBackendFactory() = default;
    // Called on the session's own thread, so it may set the library up first, however long that
    // takes (a first start scans the installed plugins for seconds).
    virtual std::unique_ptr<AudioBackend> create() = 0;
    // How long one call may take before the file counts as not playable; creating the backend
    // may take up to startLimit().
    virtual std::chrono::milliseconds responseLimit() const { return std::chrono::seconds(5); }
    virtual std::chrono::milliseconds startLimit() const { return std::chrono::seconds(60); }

    // GStreamer's playbin.
    static AudioBackendFactory &desktop();
};

} // namespace platform::media
