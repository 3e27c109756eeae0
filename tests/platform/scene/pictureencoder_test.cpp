#include "platform/scene/pictureencoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Pixels that compress differently at each zlib level, like a photo's.
QImage noisyPicture()
{
    QImage picture(256, 160, QImage::Format_RGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, (y * 3) & 0xFF, int(noise.bounded(40)) + (x + y) / 4));
    return picture;
}

// The compression level that the stream's zlib header declares (RFC 1950: FLEVEL, the top two bits
// of the second byte: 0 fastest, 1 fast, 2 default, 3 slowest).
int zlibLevelClass(const QByteArray &png)
{
    const qsizetype idat = png.indexOf("IDAT");
    return idat < 0 || idat + 6 > png.size() ? -1 : (quint8(png.at(idat + 5)) >> 6);
}

} // namespace

class PictureEncoderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theStreamIsALosslessPng()
    {
        const QImage picture = noisyPicture();
        const QByteArray png = platform::scene::PictureEncoder::png(picture);
        QBuffer buffer;
        buffer.setData(png);
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.read().convertToFormat(QImage::Format_RGB32), picture);
    }

    void theStreamIsCompressedAtTheFastestLevel()
    {
        const QByteArray fast = platform::scene::PictureEncoder::png(noisyPicture());
        QCOMPARE(zlibLevelClass(fast), 0);
        // Still compressed: a stored stream would be larger than the pixels.
        QVERIFY(fast.size() < 256 * 160 * 3);
        // Qt's default level is in another class: the writer's quality really reached zlib.
        QCOMPARE(zlibLevelClass(platform::scene::PictureEncoder::png(noisyPicture(), -1)), 2);
    }
};

QTEST_GUILESS_MAIN(PictureEncoderTest)
#include "pictureencoder_test.moc"
