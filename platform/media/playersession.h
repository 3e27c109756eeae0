// One music file's backend on a thread of its own, so that a media library that stalls or
// deadlocks never holds up the caller. Blocks: never; the caller (the UI thread) only posts
// commands and reads the latest report. A backend that does not answer within its factory's
// limits is given up: the session then reports the file as failed, and its thread is left
// behind, never joined; it ends by itself if the backend ever returns.
#pragma once

#include "platform/media/audiobackend.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace platform::media {

class PlayerSession
{
public:
    // Starts the thread, which creates a backend from the installed factory and opens `path`.
    explicit PlayerSession(const QString &path);
    // Lets the thread close the backend and end, without waiting for it.
    ~PlayerSession();
    PlayerSession(const PlayerSession &) = delete;
    PlayerSession &operator=(const PlayerSession &) = delete;

    enum class Command { Play, Stop };
    // Queues `command`; returns its number, which the report echoes once it has been carried out.
    std::uint64_t post(Command command);

    struct Report
    {
        AudioProgress progress;
        // The number of the last command carried out; 0 before the first.
        std::uint64_t done = 0;
        // Loading failed, or the backend did not answer in time and was given up.
        bool failed = false;
    };
    Report report() const;

private:
    struct Channel;
    static void run(std::shared_ptr<Channel> channel, AudioBackendFactory *factory, QString path);

    std::shared_ptr<Channel> m_channel;
};

} // namespace platform::media
