#include "platform/controls/floattrackbar.h"

#include "platform/core/errorreport.h"

#include <QHBoxLayout>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace platform::controls {

namespace {

// Positions of the slider across the range; the slider only shows the value, so this is
// about how finely a drag or a key can move it, not about what can be stored.
constexpr int kSteps = 1000;

} // namespace

FloatTrackBar::FloatTrackBar(QWidget *parent) : QWidget(parent), m_slider(new QSlider(Qt::Horizontal, this))
{
    m_slider->setRange(0, kSteps);
    m_slider->setSingleStep(kSteps / 100);
    m_slider->setPageStep(kSteps / 10);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slider);
    setFocusProxy(m_slider);
    setSizePolicy(m_slider->sizePolicy());

    connect(m_slider, &QSlider::valueChanged, this, &FloatTrackBar::sliderMoved);
}

void FloatTrackBar::setRange(float min, float max)
{
    if (max < min)
        std::swap(min, max);
    m_minimum = min;
    m_maximum = max;
    const bool changed = store(m_value);
    showValue();
    if (changed && m_onChange)
        m_onChange();
}

void FloatTrackBar::setValue(float v)
{
    if (store(v) && m_onChange)
        m_onChange();
}

void FloatTrackBar::setOnChange(std::function<void()> handler)
{
    m_onChange = std::move(handler);
}

bool FloatTrackBar::store(float v)
{
    if (std::isnan(v))
        return false;
    v = std::clamp(v, m_minimum, m_maximum);
    if (v == m_value)
        return false;
    m_value = v;
    showValue();
    return true;
}

void FloatTrackBar::showValue()
{
    const float span = m_maximum - m_minimum;
    const int position = span > 0.0f ? int(std::lround((m_value - m_minimum) / span * kSteps)) : 0;
    // The slider echoes every position change; that echo must not overwrite the exact value.
    m_showing = true;
    m_slider->setValue(position);
    m_showing = false;
}

void FloatTrackBar::sliderMoved(int position)
{
    if (m_showing)
        return;
    const float v = position >= kSteps ? m_maximum : m_minimum + (m_maximum - m_minimum) * float(position) / kSteps;
    const float clamped = std::clamp(v, m_minimum, m_maximum);
    if (clamped == m_value)
        return;
    m_value = clamped;
    if (m_onChange)
        core::dispatchEvent(m_onChange);
}

} // namespace platform::controls
