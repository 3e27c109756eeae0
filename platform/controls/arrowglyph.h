// The chevron drawn on arrow buttons: which way it points and how it is drawn.
#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRectF>

class QPainter;

namespace platform::controls {

enum class ArrowGlyph { None, Up, Down, Left, Right };

// The six corners of a thick chevron pointing `glyph` that fills `box` (empty for None).
QPolygonF arrowGlyphPolygon(ArrowGlyph glyph, const QRectF &box);

void paintArrowGlyph(QPainter &painter, ArrowGlyph glyph, const QRectF &box, const QColor &colour);

} // namespace platform::controls
