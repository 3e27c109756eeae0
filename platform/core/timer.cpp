/*
 * Wraps a QTimer that already runs when constructed; the enabled flag decides whether a change of
 * interval restarts it.
 */
#include "platform/core/timer.h"

#include "platform/core/errorreport.h"

namespace platform::core {

Timer::Timer(int intervalMs, QObject *parent) : QObject(parent)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &Timer::fire);
    m_timer.start();
}

void Timer::setInterval(int intervalMs)
{
    if (intervalMs == m_timer.interval())
        return;
    m_timer.setInterval(intervalMs);
    // A disabled timer keeps the new interval but stays stopped.
    if (m_enabled)
        m_timer.start();
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        m_timer.start();
    else
        m_timer.stop();
}

void Timer::fire()
{
    // Without a handler the tick is ignored.
    if (m_onTimer)
        dispatchEvent(m_onTimer);
}

} // namespace platform::core
