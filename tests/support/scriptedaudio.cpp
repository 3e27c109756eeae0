/*
 * The factory's backends fake playback from the steady clock and can block for good in one chosen
 * call. Each backend holds the factory's Gate through a shared_ptr, so the gate's mutex and hang
 * count stay alive after the factory is gone. A hang set with hangNext is taken by the next
 * create() only.
 */
#include "tests/support/scriptedaudio.h"

#include "tests/support/testsupport.h"

#include <condition_variable>
#include <mutex>

namespace testsupport {

using platform::media::AudioBackend;
using platform::media::AudioProgress;
using Clock = std::chrono::steady_clock;

// Where hung calls wait; shared with the backends, so it outlives the factory.
struct ScriptedAudio::Gate
{
    std::mutex mutex;
    std::condition_variable never;
    int hanging = 0;

    // Counts the caller under the mutex, then waits on a condition variable that is never
    // notified; the loop soaks up spurious wake-ups, so the call never returns.
    [[noreturn]] void hang()
    {
        std::unique_lock lock(mutex);
        ++hanging;
        for (;;)
            never.wait(lock);
    }
};

namespace {

class ScriptedBackend final : public AudioBackend
{
public:
    // The length is kept in nanoseconds to match AudioProgress, e.g. the default 300 ms becomes
    // 300,000,000.
    ScriptedBackend(std::shared_ptr<ScriptedAudio::Gate> gate, ScriptedAudio::Hang hang, int lengthMs)
        : m_gate(std::move(gate)), m_hang(hang), m_lengthNs(std::int64_t(lengthMs) * 1'000'000)
    {
    }

    void open(const QString &) override
    {
        hangIf(ScriptedAudio::Hang::InOpen);
        m_progress.loaded = true;
        m_progress.durationNs = m_lengthNs;
    }
    void play() override
    {
        hangIf(ScriptedAudio::Hang::InPlay);
        if (m_progress.ended)
            m_progress.positionNs = 0;
        m_progress.ended = false;
        // Moving the start back by the held position makes progress() count on from that position
        // rather than from zero.
        m_startedAt = Clock::now() - std::chrono::nanoseconds(m_progress.positionNs);
        m_playing = true;
    }
    void stop() override
    {
        hangIf(ScriptedAudio::Hang::InStop);
        m_playing = false;
        m_progress = {true, false, false, 0, m_lengthNs};
    }
    AudioProgress progress() override
    {
        if (m_playing) {
            // The position is capped at the length; once it is reached, ended is set and playing
            // clears, so later calls return the same frozen state until play().
            m_progress.positionNs = std::min<std::int64_t>((Clock::now() - m_startedAt).count(), m_lengthNs);
            m_progress.ended = m_progress.positionNs >= m_lengthNs;
            m_playing = !m_progress.ended;
        }
        return m_progress;
    }

private:
    void hangIf(ScriptedAudio::Hang where)
    {
        if (m_hang == where)
            m_gate->hang();
    }

    std::shared_ptr<ScriptedAudio::Gate> m_gate;
    ScriptedAudio::Hang m_hang;
    std::int64_t m_lengthNs;
    AudioProgress m_progress;
    bool m_playing = false;
    Clock::time_point m_startedAt;
};

} // namespace

ScriptedAudio::ScriptedAudio() : m_gate(std::make_shared<Gate>()) {}

int ScriptedAudio::hanging() const
{
    const std::lock_guard lock(m_gate->mutex);
    return m_gate->hanging;
}

std::unique_ptr<AudioBackend> ScriptedAudio::create()
{
    // exchange gives the pending hang to this backend and resets it to Never in one atomic step,
    // so only one backend gets it.
    return std::make_unique<ScriptedBackend>(m_gate, m_nextHang.exchange(Hang::Never), m_lengthMs);
}

std::chrono::milliseconds ScriptedAudio::responseLimit() const
{
    // Short, so that a test sees a hung backend given up soon; long enough for a loaded machine.
    return std::chrono::milliseconds(scaledTimeout(500));
}

} // namespace testsupport
