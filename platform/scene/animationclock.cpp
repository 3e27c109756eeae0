/*
 * Steps every registered FloatAnimation from one clock. Its 16 ms precise timer calls frame(),
 * which measures the real time since the previous frame and passes it to advance(). add() and
 * remove() keep the list free of duplicates. The timer runs only while auto-run is on and at least
 * one animation is registered.
 */
#include "platform/scene/animationclock.h"

#include "platform/scene/floatanimation.h"

#include <algorithm>

namespace platform::scene {

AnimationClock &AnimationClock::instance()
{
    static AnimationClock clock;
    return clock;
}

AnimationClock::AnimationClock()
{
    m_timer.setInterval(16);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnimationClock::frame);
}

void AnimationClock::setAutoRun(bool on)
{
    m_autoRun = on;
    updateTimer();
}

void AnimationClock::advance(double seconds)
{
    // An animation may stop itself, or another one, while it is stepped.
    const auto running = m_animations;
    // Each entry of the copy is checked against the live list, so an animation removed by an
    // earlier step in the same frame is not stepped.
    for (FloatAnimation *animation : running) {
        if (std::find(m_animations.begin(), m_animations.end(), animation) != m_animations.end())
            animation->step(seconds);
    }
}

void AnimationClock::add(FloatAnimation *animation)
{
    if (std::find(m_animations.begin(), m_animations.end(), animation) == m_animations.end())
        m_animations.push_back(animation);
    updateTimer();
}

void AnimationClock::remove(FloatAnimation *animation)
{
    m_animations.erase(std::remove(m_animations.begin(), m_animations.end(), animation), m_animations.end());
    updateTimer();
}

void AnimationClock::frame()
{
    const double seconds = m_elapsed.restart() / 1000.0;
    advance(seconds);
}

void AnimationClock::updateTimer()
{
    const bool run = m_autoRun && !m_animations.empty();
    if (run && !m_timer.isActive()) {
        // Restarting the elapsed timer here keeps the first frame after an idle spell from
        // counting that spell: after 3 s with no animations, a new run starts near 0, not 3 s in.
        m_elapsed.start();
        m_timer.start();
    } else if (!run) {
        m_timer.stop();
    }
}

} // namespace platform::scene
