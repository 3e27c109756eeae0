/*
 * Holds a hue rounded to whole degrees and draws it as a marker over a full hue gradient. Every
 * hue it sets is passed on to the linked quad. A left press, drags and the release pick from the x
 * position; a release inside the bar then runs the click handler through the event dispatcher.
 */
#include "platform/controls/huepicker.h"

#include "platform/controls/colorquad.h"
#include "platform/core/errorreport.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform::controls {

HuePicker::HuePicker(QWidget *parent) : QWidget(parent) {}

void HuePicker::setHue(float hue)
{
    if (std::isnan(hue))
        return;
    // Rounds to whole degrees and holds 360 at 359 rather than wrapping it to 0. For example, 0.5
    // gives 180/360 and 1.0 gives 359/360.
    const float degrees = std::clamp(std::round(hue * 360.0f), 0.0f, 359.0f);
    m_hue = degrees / 360.0f;
    if (m_quad)
        m_quad->setHue(m_hue);
    update();
}

void HuePicker::setColorQuad(ColorQuad *quad)
{
    m_quad = quad;
}

void HuePicker::setOnClick(std::function<void()> handler)
{
    m_onClick = std::move(handler);
}

QSize HuePicker::sizeHint() const
{
    return {85, 62};
}

void HuePicker::pickAt(qreal x)
{
    // Splits the width into 360 equal bands. For example, with width 180, x=90 falls in degree
    // 180; an x past either end clamps to 0 or 359.
    const int degrees = std::clamp(int(std::floor(x * 360.0 / qMax(1, width()))), 0, 359);
    setHue(degrees / 360.0f);
}

void HuePicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);

    // Between the six primary and secondary colours a hue ramp is linear in RGB, so seven stops
    // give every hue exactly.
    QLinearGradient ramp(0, 0, width(), 0);
    for (int i = 0; i <= 6; ++i)
        ramp.setColorAt(i / 6.0, QColor::fromHslF(i == 6 ? 0.0f : i / 6.0f, 1.0f, 0.5f));
    painter.fillRect(rect(), ramp);

    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // Adding half a degree before scaling centres the marker in its degree's band.
    const int x = int((m_hue * 360.0f + 0.5f) * width() / 360.0f);
    painter.setPen(Qt::black);
    painter.drawRect(x - 2, 0, 4, height() - 1);
    painter.setPen(Qt::white);
    painter.drawLine(x, 1, x, height() - 2);
}

void HuePicker::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    pickAt(event->position().x());
}

void HuePicker::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed)
        pickAt(event->position().x());
}

void HuePicker::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    pickAt(event->position().x());
    if (rect().contains(event->position().toPoint()) && m_onClick)
        core::dispatchEvent(m_onClick);
}

} // namespace platform::controls
