#include "platform/controls/arrowglyph.h"

#include <QPainter>
#include <QTransform>

namespace platform::controls {

namespace {

// Turn from a right-pointing chevron, in degrees clockwise on screen.
qreal turnFromRight(ArrowGlyph glyph)
{
    switch (glyph) {
    case ArrowGlyph::Down: return 90;
    case ArrowGlyph::Left: return 180;
    case ArrowGlyph::Up: return 270;
    default: return 0;
    }
}

} // namespace

QPolygonF arrowGlyphPolygon(ArrowGlyph glyph, const QRectF &box)
{
    if (glyph == ArrowGlyph::None)
        return {};

    // A ">" in a unit square centred on the origin: half as wide as tall, arms 0.2 thick.
    constexpr qreal thickness = 0.2;
    const QPolygonF right{{-0.25, -0.5}, {-0.25 + thickness, -0.5}, {0.25, 0.0}, {-0.25 + thickness, 0.5},
                          {-0.25, 0.5},  {0.25 - thickness, 0.0}};

    const qreal side = qMin(box.width(), box.height());
    QTransform toBox;
    toBox.translate(box.center().x(), box.center().y());
    toBox.scale(side, side);
    toBox.rotate(turnFromRight(glyph));
    return toBox.map(right);
}

void paintArrowGlyph(QPainter &painter, ArrowGlyph glyph, const QRectF &box, const QColor &colour)
{
    const QPolygonF chevron = arrowGlyphPolygon(glyph, box);
    if (chevron.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(chevron);
    painter.restore();
}

} // namespace platform::controls
