// What the renderer receives for a picture: its own rows where it can read them, otherwise one
// converted copy, top row first, never larger than a texture.
#include "platform/view3d/imagetexture.h"

#include <Qt3DRender/QTextureImageData>
#include <QtTest>

using platform::view3d::ImageTexture;

namespace {

// A picture with a red top row over blue, in `format`.
QImage topRedPicture(const QSize &size, QImage::Format format)
{
    // Drawn in ARGB32 and converted last, so every format starts from the same pixels.
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255));
    for (int x = 0; x < size.width(); ++x)
        picture.setPixel(x, 0, qRgb(255, 0, 0));
    return picture.convertToFormat(format);
}

// The colour of a pixel of the data as the renderer reads it.
QRgb pixelOf(const Qt3DRender::QTextureImageData &data, int x, int y)
{
    const QByteArray bytes = data.data();
    // Four bytes per pixel and rows without padding, e.g. pixel (5, 29) of a 40-wide picture
    // starts at byte 4 * (29 * 40 + 5) = 4660.
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + 4 * (qsizetype(y) * data.width() + x);
    // BGRA data keeps blue first, so bytes 0 and 2 swap.
    if (data.pixelFormat() == QOpenGLTexture::BGRA)
        return qRgba(p[2], p[1], p[0], p[3]);
    return qRgba(p[0], p[1], p[2], p[3]);
}

} // namespace

class ImageTextureTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aThirtyTwoBitPictureIsReadWhereItLies_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addRow("RGB32") << QImage::Format_RGB32;
        QTest::addRow("ARGB32") << QImage::Format_ARGB32;
        QTest::addRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied;
        QTest::addRow("RGBX8888") << QImage::Format_RGBX8888;
        QTest::addRow("RGBA8888") << QImage::Format_RGBA8888;
    }
    void aThirtyTwoBitPictureIsReadWhereItLies()
    {
        QFETCH(QImage::Format, format);
        const QImage picture = topRedPicture(QSize(40, 30), format);
        const Qt3DRender::QTextureImageDataPtr data = ImageTexture::textureData(picture);
        QVERIFY(data);
        // The same address shows the rows are not copied; a blue bottom row shows the top row
        // comes first.
        QCOMPARE(data->data().constData(), reinterpret_cast<const char *>(picture.constBits()));
        QCOMPARE(data->width(), 40);
        QCOMPARE(data->height(), 30);
        QCOMPARE(pixelOf(*data, 5, 0), qRgb(255, 0, 0));
        QCOMPARE(pixelOf(*data, 5, 29), qRgb(0, 0, 255));
    }

    void anotherPictureIsConvertedOnce_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addRow("indexed") << QImage::Format_Indexed8;
        QTest::addRow("RGB888") << QImage::Format_RGB888;
        QTest::addRow("RGB16") << QImage::Format_RGB16;
        QTest::addRow("RGBA64") << QImage::Format_RGBA64;
    }
    void anotherPictureIsConvertedOnce()
    {
        QFETCH(QImage::Format, format);
        const QImage picture = topRedPicture(QSize(40, 30), format);
        const Qt3DRender::QTextureImageDataPtr data = ImageTexture::textureData(picture);
        QVERIFY(data);
        // Converted data is RGBA, four bytes per pixel: 40 * 30 * 4 = 4800 bytes.
        QCOMPARE(data->pixelFormat(), QOpenGLTexture::RGBA);
        QCOMPARE(data->data().size(), qsizetype(40 * 30 * 4));
        QCOMPARE(pixelOf(*data, 39, 0), qRgb(255, 0, 0));
        QCOMPARE(pixelOf(*data, 39, 1), qRgb(0, 0, 255));
    }

    void aLargePictureIsScaledToATexture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("expected");
        QTest::addRow("wide") << QSize(4096, 1024) << QSize(2048, 512);
        // The longer side is scaled to 2048 with the aspect kept, e.g. 1000 * 2048 / 3000 =
        // 682.67, giving a width of 682.
        QTest::addRow("tall") << QSize(1000, 3000) << QSize(682, 2048);
        QTest::addRow("just fits") << QSize(2048, 2048) << QSize(2048, 2048);
    }
    void aLargePictureIsScaledToATexture()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, expected);
        const Qt3DRender::QTextureImageDataPtr data =
            ImageTexture::textureData(topRedPicture(size, QImage::Format_RGB32));
        QCOMPARE(QSize(data->width(), data->height()), expected);
        QCOMPARE(data->data().size(), qsizetype(expected.width()) * expected.height() * 4);
        // The blue bottom row stays last after scaling.
        QCOMPARE(pixelOf(*data, expected.width() / 2, expected.height() - 1), qRgb(0, 0, 255));
    }

    void noPictureShowsWhite()
    {
        // A null picture still gives texture data: one white pixel.
        const Qt3DRender::QTextureImageDataPtr data = ImageTexture::textureData(QImage());
        QCOMPARE(QSize(data->width(), data->height()), QSize(1, 1));
        QCOMPARE(pixelOf(*data, 0, 0), qRgb(255, 255, 255));
    }
};

// QTEST_MAIN creates the application object this test needs.
QTEST_MAIN(ImageTextureTest)
#include "imagetexture_test.moc"
