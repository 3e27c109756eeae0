// Draws the seven default pictures of the show's materials: 640 x 480 with an alpha channel that
// is opaque everywhere, since the shapes draw a texture's colours, not its transparency.
// Each has its own pair of hues, the top half in one and the bottom half in the opposite one,
// and its number and an arrow in the top left, so a flipped or mirrored texture shows at once.
// Build target make_default_pictures; run it with the output folder as its argument.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    for (int number = 1; number <= 7; ++number) {
        QImage picture(640, 480, QImage::Format_ARGB32);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        const int topHue = (number - 1) * 25;
        p.fillRect(0, 0, 640, 240, QColor::fromHsv(topHue, 230, 235));
        p.fillRect(0, 240, 640, 240, QColor::fromHsv((topHue + 180) % 360, 230, 200));
        p.setPen(QPen(QColor(255, 255, 255, 230), 10));
        p.setBrush(Qt::NoBrush);
        // An arrow pointing up and to the right from the lower left of the top half.
        p.drawLine(QPointF(60, 200), QPointF(200, 60));
        p.drawLine(QPointF(200, 60), QPointF(120, 60));
        p.drawLine(QPointF(200, 60), QPointF(200, 140));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(150);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(255, 255, 255, 240));
        p.drawText(QRectF(260, 20, 200, 200), Qt::AlignCenter, QString::number(number));
        p.end();
        picture.save(out.filePath(QStringLiteral("picture%1.png").arg(number)));
    }
    return 0;
}
