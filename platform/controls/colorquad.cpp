/*
 * Keeps hue, saturation, luminance and alpha, each in 0..1, and draws a square of saturation (left
 * to right) and luminance (bottom to top) for the current hue, with a ring at the picked point.
 * Every setter and every mouse pick goes through setComponent. Any real change goes through
 * colorChanged, which pushes the colour to the linked box and repaints. A left press, drags and
 * the release all pick; a release inside the quad then runs the click handler through the event
 * dispatcher.
 */
#include "platform/controls/colorquad.h"

#include "platform/controls/colorbox.h"
#include "platform/core/errorreport.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform::controls {

ColorQuad::ColorQuad(QWidget *parent) : QWidget(parent) {}

void ColorQuad::setHue(float hue)
{
    if (setComponent(m_hue, hue))
        colorChanged();
}

void ColorQuad::setSaturation(float saturation)
{
    if (setComponent(m_saturation, saturation))
        colorChanged();
}

void ColorQuad::setLuminance(float luminance)
{
    if (setComponent(m_luminance, luminance))
        colorChanged();
}

void ColorQuad::setAlpha(float alpha)
{
    if (setComponent(m_alpha, alpha))
        colorChanged();
}

QRgb ColorQuad::color() const
{
    return QColor::fromHslF(m_hue, m_saturation, m_luminance, m_alpha).rgba();
}

void ColorQuad::setColorBox(ColorBox *box)
{
    m_box = box;
    if (m_box)
        m_box->setColor(color());
}

void ColorQuad::setOnClick(std::function<void()> handler)
{
    m_onClick = std::move(handler);
}

QSize ColorQuad::sizeHint() const
{
    return {97, 96};
}

// NaN is ignored and other values are clamped to 0..1. Only a real change returns true, so a
// repeated value, or one pushed further past an edge, causes no repaint.
bool ColorQuad::setComponent(float &component, float value)
{
    if (std::isnan(value))
        return false;
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == component)
        return false;
    component = value;
    return true;
}

void ColorQuad::colorChanged()
{
    if (m_box)
        m_box->setColor(color());
    update();
}

void ColorQuad::pickAt(QPointF position)
{
    // Maps the last pixel column and row to 1, and qMax keeps a zero- or one-pixel widget from
    // dividing by zero. For example, with width 97, x=96 gives saturation 1 and x=48 gives 0.5.
    const qreal right = qMax(1, width() - 1);
    const qreal bottom = qMax(1, height() - 1);
    const bool saturationChanged = setComponent(m_saturation, float(position.x() / right));
    // Luminance runs upward: row 0 gives 1 and the bottom row gives 0.
    const bool luminanceChanged = setComponent(m_luminance, float(1.0 - position.y() / bottom));
    if (saturationChanged || luminanceChanged)
        colorChanged();
}

QPointF ColorQuad::pointOf(float saturation, float luminance) const
{
    return {saturation * qMax(1, width() - 1), (1.0f - luminance) * qMax(1, height() - 1)};
}

void ColorQuad::paintEvent(QPaintEvent *)
{
    // Building the square costs a colour conversion per pixel, so it is kept until hue or size change.
    if (m_squareHue != m_hue || m_square.size() != size()) {
        m_square = QImage(size(), QImage::Format_RGB32);
        const float right = float(qMax(1, width() - 1));
        const float bottom = float(qMax(1, height() - 1));
        for (int y = 0; y < height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(m_square.scanLine(y));
            for (int x = 0; x < width(); ++x)
                line[x] = QColor::fromHslF(m_hue, x / right, 1.0f - y / bottom).rgb();
        }
        // Recording the hue the image was built for keeps it until the hue or size changes; the
        // initial -1 forces the first build.
        m_squareHue = m_hue;
    }

    QPainter painter(this);
    painter.drawImage(0, 0, m_square);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_luminance > 0.5f ? Qt::black : Qt::white, 1.5));
    painter.drawEllipse(pointOf(m_saturation, m_luminance), 4.0, 4.0);
}

void ColorQuad::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    pickAt(event->position());
}

void ColorQuad::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed)
        pickAt(event->position());
}

void ColorQuad::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    pickAt(event->position());
    if (rect().contains(event->position().toPoint()) && m_onClick)
        core::dispatchEvent(m_onClick);
}

} // namespace platform::controls
