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

    // A ">" centred on the origin, `along` long in the way it points and `across` wide; its arms
    // are a third of its length thick, measured along the way it points.
    const qreal turn = turnFromRight(glyph);
    const bool vertical = turn == 90 || turn == 270;
    const qreal along = vertical ? box.height() : box.width();
    const qreal across = vertical ? box.width() : box.height();
    const qreal thickness = along / 3;
    const qreal back = -along / 2;
    const qreal tip = along / 2;
    const QPolygonF right{{back, -across / 2}, {back + thickness, -across / 2},
                          {tip, 0.0},          {back + thickness, across / 2},
                          {back, across / 2},  {tip - thickness, 0.0}};

    QTransform toBox;
    toBox.translate(box.center().x(), box.center().y());
    toBox.rotate(turn);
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
