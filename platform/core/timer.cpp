#include "platform/core/timer.h"

#include "platform/core/errorreport.h"

#include <QScopeGuard>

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
    // A handler that waits for its work in a local loop must not be entered again by its own
    // next tick: that tick is skipped, as a timer's ticks are while its handler runs.
    if (!m_onTimer || m_inHandler)
        return;
    m_inHandler = true;
    const auto leave = qScopeGuard([this] { m_inHandler = false; });
    dispatchEvent(m_onTimer);
}

} // namespace platform::core
