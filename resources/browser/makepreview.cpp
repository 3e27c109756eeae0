// Paints the browser's default preview picture, a 640 x 480 RGBA landscape: a sky fading to the
// horizon, the sun, two rows of hills and a lake that mirrors them.
// Build target make_preview_picture; run it with the output folder as its argument.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QPainterPath hills(const QList<QPointF> &crest, qreal base)
{
    QPainterPath path(QPointF(0, base));
    path.lineTo(crest.first());
    for (int i = 1; i + 1 < crest.size(); i += 2)
        path.quadTo(crest.at(i), crest.at(i + 1));
    path.lineTo(640, base);
    path.closeSubpath();
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QImage picture(640, 480, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    const qreal horizon = 300;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(38, 92, 170));
    sky.setColorAt(0.7, QColor(130, 180, 230));
    sky.setColorAt(1, QColor(250, 214, 160));
    p.fillRect(QRectF(0, 0, 640, horizon), sky);

    QRadialGradient glow(QPointF(470, 150), 90);
    glow.setColorAt(0, QColor(255, 250, 220, 255));
    glow.setColorAt(0.35, QColor(255, 236, 160, 255));
    glow.setColorAt(1, QColor(255, 236, 160, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(470, 150), 90, 90);

    const QPainterPath far =
        hills({{0, 230}, {90, 170}, {190, 220}, {300, 260}, {400, 190}, {520, 250}, {580, 200}, {640, 235}}, horizon);
    const QPainterPath near =
        hills({{0, 270}, {120, 230}, {250, 280}, {360, 300}, {470, 250}, {560, 290}, {600, 270}, {640, 280}}, horizon);
    p.setBrush(QColor(92, 120, 150));
    p.drawPath(far);
    p.setBrush(QColor(56, 110, 60));
    p.drawPath(near);

    QLinearGradient lake(0, horizon, 0, 480);
    lake.setColorAt(0, QColor(110, 160, 200));
    lake.setColorAt(1, QColor(20, 60, 110));
    p.fillRect(QRectF(0, horizon, 640, 180), lake);
    // The hills again, upside down and faint, as the water mirrors them.
    p.save();
    p.translate(0, 2 * horizon);
    p.scale(1, -1);
    p.setOpacity(0.25);
    p.setBrush(QColor(92, 120, 150));
    p.drawPath(far);
    p.setBrush(QColor(56, 110, 60));
    p.drawPath(near);
    p.restore();
    p.setPen(QPen(QColor(255, 240, 200, 150), 3));
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(440 - i * 6, 320 + i * 22), QPointF(500 + i * 6, 320 + i * 22));
    p.end();
    return picture.save(out.filePath(QStringLiteral("preview.png"))) ? 0 : 1;
}
