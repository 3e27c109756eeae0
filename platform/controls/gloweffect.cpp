/*
 * Attaches a drop shadow with zero offset to the target widget, so it reads as a glow on every
 * side. It installs itself as the target's event filter to turn the shadow on at Enter and off at
 * Leave. The shadow is held through a QPointer: once the target replaces its graphics effect,
 * which deletes the old one, the getters return defaults.
 */
#include "platform/controls/gloweffect.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QWidget>
#include <algorithm>

namespace platform::controls {

namespace {

// Blur at full softness; wide enough to read as a glow, narrow enough for tightly packed controls.
constexpr qreal kMaxBlurRadius = 20.0;

} // namespace

GlowEffect::GlowEffect(QWidget *target, QColor colour, float softness, float opacity)
    : QObject(target), m_shadow(new QGraphicsDropShadowEffect)
{
    colour.setAlphaF(std::clamp(opacity, 0.0f, 1.0f));
    m_shadow->setColor(colour);
    m_shadow->setOffset(0, 0);
    m_shadow->setBlurRadius(kMaxBlurRadius * std::clamp(softness, 0.0f, 1.0f));
    // Starts enabled if the mouse is already over the target, since no Enter event will arrive for
    // it.
    m_shadow->setEnabled(target->underMouse());
    target->setGraphicsEffect(m_shadow);
    target->installEventFilter(this);
}

bool GlowEffect::isActive() const
{
    return m_shadow && m_shadow->isEnabled();
}

QColor GlowEffect::colour() const
{
    if (!m_shadow)
        return {};
    QColor opaque = m_shadow->color();
    opaque.setAlpha(255);
    return opaque;
}

float GlowEffect::softness() const
{
    return m_shadow ? float(m_shadow->blurRadius() / kMaxBlurRadius) : 0.0f;
}

float GlowEffect::opacity() const
{
    return m_shadow ? m_shadow->color().alphaF() : 0.0f;
}

bool GlowEffect::eventFilter(QObject *watched, QEvent *event)
{
    if (m_shadow) {
        if (event->type() == QEvent::Enter)
            m_shadow->setEnabled(true);
        else if (event->type() == QEvent::Leave)
            m_shadow->setEnabled(false);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform::controls
