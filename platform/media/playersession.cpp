#include "platform/media/playersession.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace platform::media {

namespace {

using Clock = std::chrono::steady_clock;

// How often the thread takes in what the backend reports while no command comes: the largest
// delay with which the end of a file or its position shows.
constexpr auto pollInterval = std::chrono::milliseconds(40);

} // namespace

// What the caller and the session's thread share; the thread keeps it alive after the session
// has gone, for as long as it runs.
struct PlayerSession::Channel
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<std::uint64_t, Command>> commands;
    std::uint64_t posted = 0;
    bool closing = false;
    Report report;

    std::chrono::milliseconds responseLimit{0};
    // The backend call that runs now: when it began and how long it may take.
    std::optional<Clock::time_point> busySince;
    std::chrono::milliseconds busyLimit{0};
    // When the file was opened, until it has loaded or failed.
    std::optional<Clock::time_point> loadingSince;
    bool givenUp = false;

    // Under `mutex`: whether the backend has overrun a limit; once it has, it stays given up.
    bool overran(Clock::time_point now)
    {
        givenUp = givenUp || (busySince && now - *busySince > busyLimit) ||
                  (loadingSince && now - *loadingSince > responseLimit);
        return givenUp;
    }

    // Runs one call into the backend with its limit on the clock; false once the session is given
    // up or closed, when the thread is to stop using the backend.
    template <typename Call> bool timedCall(std::chrono::milliseconds limit, Call &&call)
    {
        {
            const std::lock_guard lock(mutex);
            if (givenUp || closing)
                return false;
            busySince = Clock::now();
            busyLimit = limit;
        }
        call();
        const std::lock_guard lock(mutex);
        busySince.reset();
        return !givenUp && !closing;
    }
};

void PlayerSession::run(std::shared_ptr<Channel> channel, AudioBackendFactory *factory, QString path)
{
    std::unique_ptr<AudioBackend> backend;
    const auto publish = [&](std::uint64_t done) {
        AudioProgress progress;
        if (!channel->timedCall(channel->responseLimit, [&] { progress = backend->progress(); }))
            return false;
        const std::lock_guard lock(channel->mutex);
        channel->report.progress = progress;
        channel->report.done = done;
        if (progress.loaded || progress.failed)
            channel->loadingSince.reset();
        return true;
    };

    bool running = channel->timedCall(factory->startLimit(), [&] { backend = factory->create(); }) &&
                   channel->timedCall(channel->responseLimit, [&] { backend->open(path); });
    if (running) {
        const std::lock_guard lock(channel->mutex);
        channel->loadingSince = Clock::now();
    }
    std::uint64_t done = 0;
    running = running && publish(done);
    while (running) {
        std::deque<std::pair<std::uint64_t, Command>> commands;
        {
            std::unique_lock lock(channel->mutex);
            channel->wake.wait_for(lock, pollInterval,
                                   [&] { return channel->closing || channel->givenUp || !channel->commands.empty(); });
            if (channel->closing || channel->givenUp)
                break;
            commands.swap(channel->commands);
        }
        for (const auto &[number, command] : commands) {
            running = channel->timedCall(channel->responseLimit, [&] {
                if (command == Command::Play)
                    backend->play();
                else
                    backend->stop();
            });
            if (!running)
                break;
            done = number;
        }
        running = running && publish(done);
    }
    // Closing may block as well; nobody waits for it.
    backend.reset();
}

PlayerSession::PlayerSession(const QString &path) : m_channel(std::make_shared<Channel>())
{
    AudioBackendFactory &factory = AudioBackendFactory::current();
    m_channel->responseLimit = factory.responseLimit();
    try {
        std::thread(run, m_channel, &factory, path).detach();
    } catch (const std::system_error &) {
        // No thread to play on: the file counts as not playable.
        m_channel->report.failed = true;
    }
}

PlayerSession::~PlayerSession()
{
    const std::lock_guard lock(m_channel->mutex);
    m_channel->closing = true;
    m_channel->wake.notify_all();
}

std::uint64_t PlayerSession::post(Command command)
{
    const std::lock_guard lock(m_channel->mutex);
    m_channel->commands.emplace_back(++m_channel->posted, command);
    m_channel->wake.notify_all();
    return m_channel->posted;
}

PlayerSession::Report PlayerSession::report() const
{
    const std::lock_guard lock(m_channel->mutex);
    Report report = m_channel->report;
    if (m_channel->overran(Clock::now()))
        m_channel->wake.notify_all();
    report.failed = report.failed || report.progress.failed || m_channel->givenUp;
    return report;
}

} // namespace platform::media
