#include "platform/controls/speedbutton.h"

#include "platform/core/errorreport.h"

#include <QPainter>

namespace platform::controls {

SpeedButton::SpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRepeatDelay(kRepeatDelayMs);
    setAutoRepeatInterval(kRepeatIntervalMs);
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_onClick)
            core::dispatchEvent(m_onClick);
    });
}

void SpeedButton::setGlyph(ArrowGlyph glyph, QSize size)
{
    if (glyph == m_glyph && size == m_glyphSize)
        return;
    m_glyph = glyph;
    m_glyphSize = size;
    update();
}

void SpeedButton::setRepeatClick(bool on)
{
    setAutoRepeat(on);
}

void SpeedButton::setOnClick(std::function<void()> handler)
{
    m_onClick = std::move(handler);
}

QSize SpeedButton::sizeHint() const
{
    return {24, 24};
}

void SpeedButton::paintEvent(QPaintEvent *)
{
    // Painted here rather than by the style: a style sheet cannot make a disc whose radius
    // follows the button's size.
    const auto group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor ink = palette().color(group, QPalette::ButtonText);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    if (isEnabled() && (isDown() || underMouse())) {
        QColor shade = ink;
        shade.setAlphaF(isDown() ? 0.22f : 0.1f);
        const qreal side = qMin(width(), height());
        QRectF disc(0, 0, side, side);
        disc.moveCenter(QRectF(rect()).center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawEllipse(disc);
    }

    // The chevron is part of the button's own painting, so a click on it is a click on the button.
    // On whole pixels, so that its straight edges are crisp rather than smeared over two.
    const QRect box(QPoint((width() - m_glyphSize.width()) / 2, (height() - m_glyphSize.height()) / 2), m_glyphSize);
    paintArrowGlyph(painter, m_glyph, box, ink);
}

} // namespace platform::controls
