#include "platform/scene/floatanimation.h"

#include "platform/scene/animationclock.h"

#include <algorithm>
#include <cmath>

namespace platform::scene {

FloatAnimation::FloatAnimation(const QString &name, AnimationClock *clock)
    : SceneNode(name), m_clock(clock ? *clock : AnimationClock::instance())
{
}

FloatAnimation::~FloatAnimation()
{
    m_clock.remove(this);
}

void FloatAnimation::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        start();
    else
        stop();
}

float FloatAnimation::valueAt(double seconds) const
{
    double progress = m_duration > 0 ? std::clamp(seconds / m_duration, 0.0, 1.0) : 1.0;
    if (m_inverse)
        progress = 1.0 - progress;
    const QEasingCurve curve(easingCurveType(m_interpolation, m_animationType));
    return float(m_startValue + (m_stopValue - m_startValue) * curve.valueForProgress(progress));
}

void FloatAnimation::start()
{
    // The path is resolved at every start: the property list may have named another one.
    m_target = findFloatProperty(parent(), m_propertyName);
    m_time = 0;
    m_running = m_target.has_value();
    if (!m_running)
        return;
    apply(valueAt(0));
    m_clock.add(this);
}

void FloatAnimation::stop()
{
    m_clock.remove(this);
    if (m_running)
        apply(valueAt(m_duration));
    m_running = false;
    m_target.reset();
}

void FloatAnimation::step(double seconds)
{
    if (!m_running)
        return;
    m_time += seconds;
    if (m_time < m_duration) {
        apply(valueAt(m_time));
        return;
    }
    if (m_loop && m_duration > 0) {
        m_time = std::fmod(m_time, double(m_duration));
        apply(valueAt(m_time));
        return;
    }
    apply(valueAt(m_duration));
    m_running = false;
    m_enabled = false;
    m_clock.remove(this);
}

void FloatAnimation::parentChanged()
{
    // The property found at the start belongs to the old parent, which may be gone: a run goes
    // on with that property of the new parent, or pauses like one whose path names nothing.
    if (!m_running)
        return;
    m_target = findFloatProperty(parent(), m_propertyName);
    if (!m_target) {
        m_running = false;
        m_clock.remove(this);
    }
}

void FloatAnimation::apply(float value)
{
    if (m_target)
        m_target->set(value);
}

} // namespace platform::scene
