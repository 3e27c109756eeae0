/*
 * Turns a QImage into Qt3D texture data. textureData() replaces a null image with one white pixel,
 * scales oversized pictures down and converts only formats the renderer cannot read directly. It
 * then wraps the result in PictureData, which keeps the QImage and exposes its pixel bytes without
 * copying them. ImageTexture hands Qt3D a PictureGenerator holding its current image, and
 * generators over the same image data compare equal by cache key.
 */
#include "platform/view3d/imagetexture.h"

#include <Qt3DRender/QTextureImageData>
#include <Qt3DRender/QTextureImageDataGenerator>

namespace platform::view3d {

namespace {

// Texture data over a picture's own rows: it holds the picture so the rows outlive every user.
class PictureData final : public Qt3DRender::QTextureImageData
{
public:
    explicit PictureData(QImage picture) : m_picture(std::move(picture))
    {
        // fromRawData does not copy, and the bytes stay valid because this object owns m_picture;
        // each pixel is four bytes.
        const auto *bits = reinterpret_cast<const char *>(m_picture.constBits());
        setData(QByteArray::fromRawData(bits, m_picture.sizeInBytes()), 4);
    }

private:
    QImage m_picture;
};

// The GL pixel layout of a 32-bit QImage format the renderer can read as it is, or false.
bool pixelFormatOf(QImage::Format format, QOpenGLTexture::PixelFormat &pixelFormat)
{
    switch (format) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // On big-endian hosts these formats fall to the default case and get converted.
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        pixelFormat = QOpenGLTexture::BGRA; // 0xAARRGGBB words lie in memory as B, G, R, A
        return true;
#endif
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied: pixelFormat = QOpenGLTexture::RGBA; return true;
    default: return false;
    }
}

class PictureGenerator final : public Qt3DRender::QTextureImageDataGenerator
{
public:
    explicit PictureGenerator(QImage picture) : m_picture(std::move(picture)) {}

    Qt3DRender::QTextureImageDataPtr operator()() override { return ImageTexture::textureData(m_picture); }
    bool operator==(const Qt3DRender::QTextureImageDataGenerator &other) const override
    {
        // Two generators match when their pictures share a cache key, that is, the same image
        // data.
        const auto *same = Qt3DCore::functor_cast<PictureGenerator>(&other);
        return same && same->m_picture.cacheKey() == m_picture.cacheKey();
    }
    QT3D_FUNCTOR(PictureGenerator)

private:
    QImage m_picture;
};

} // namespace

ImageTexture::ImageTexture(Qt3DCore::QNode *parent) : QAbstractTextureImage(parent) {}

void ImageTexture::setImage(const QImage &image)
{
    // Skips an unchanged picture; a null current image never counts as unchanged.
    if (image.cacheKey() == m_image.cacheKey() && !m_image.isNull())
        return;
    m_image = image;
    notifyDataGeneratorChanged();
}

Qt3DRender::QTextureImageDataGeneratorPtr ImageTexture::dataGenerator() const
{
    return QSharedPointer<PictureGenerator>::create(m_image);
}

Qt3DRender::QTextureImageDataPtr ImageTexture::textureData(const QImage &image)
{
    QImage picture = image;
    if (picture.isNull()) {
        picture = QImage(1, 1, QImage::Format_RGB32);
        picture.fill(Qt::white);
    }
    // Keeps the aspect ratio with the longer side at MaxSide: a picture twice MaxSide wide and
    // MaxSide high becomes MaxSide by MaxSide/2.
    if (picture.width() > MaxSide || picture.height() > MaxSide)
        picture = picture.scaled(MaxSide, MaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QOpenGLTexture::PixelFormat pixelFormat;
    if (!pixelFormatOf(picture.format(), pixelFormat)) {
        picture =
            picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
        pixelFormat = QOpenGLTexture::RGBA;
    }
    auto data = QSharedPointer<PictureData>::create(picture);
    data->setWidth(picture.width());
    data->setHeight(picture.height());
    data->setDepth(1);
    data->setFaces(1);
    data->setLayers(1);
    data->setMipLevels(1);
    data->setTarget(QOpenGLTexture::Target2D);
    data->setFormat(QOpenGLTexture::RGBA8_UNorm);
    data->setPixelFormat(pixelFormat);
    data->setPixelType(QOpenGLTexture::UInt8);
    // QImage rows of 32-bit pixels have no padding.
    data->setAlignment(4);
    return data;
}

} // namespace platform::view3d
