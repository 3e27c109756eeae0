/*
 * Paints a swatch: the colour fills the widget inset by one pixel, and a frame in the palette's
 * dark colour is drawn around it. When the colour is not fully opaque, a white and grey
 * checkerboard is laid underneath first. setColor repaints only when the value really changes.
 */
#include "platform/controls/colorbox.h"

#include <QPainter>

namespace platform::controls {

namespace {

// Side in pixels of each checker square.
constexpr int kCheckerCell = 4;

} // namespace

ColorBox::ColorBox(QWidget *parent) : QWidget(parent) {}

void ColorBox::setColor(QRgb color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize ColorBox::sizeHint() const
{
    return {32, 32};
}

void ColorBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inside = rect().adjusted(1, 1, -1, -1);

    if (qAlpha(m_color) < 255) {
        painter.fillRect(inside, Qt::white);
        for (int y = inside.top(); y <= inside.bottom(); y += kCheckerCell) {
            for (int x = inside.left(); x <= inside.right(); x += kCheckerCell) {
                // Squares whose column index plus row index is odd are grey. For example, the
                // square at inside.left()+4 in the top row gives (1+0)%2 = 1, so it is grey.
                // Squares at the right and bottom edges are trimmed to the inside rectangle.
                if (((x - inside.left()) / kCheckerCell + (y - inside.top()) / kCheckerCell) % 2)
                    painter.fillRect(QRect(x, y, kCheckerCell, kCheckerCell).intersected(inside),
                                     QColor(0xCC, 0xCC, 0xCC));
            }
        }
    }
    painter.fillRect(inside, QColor::fromRgba(m_color));

    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace platform::controls
