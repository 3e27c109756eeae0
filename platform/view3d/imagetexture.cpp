#include "platform/view3d/imagetexture.h"

#include <QPainter>

namespace platform::view3d {

ImageTexture::ImageTexture(Qt3DCore::QNode *parent) : QPaintedTextureImage(parent)
{
    setSize(QSize(1, 1));
}

void ImageTexture::setImage(const QImage &image)
{
    m_image = image;
    QSize size = image.isNull() ? QSize(1, 1) : image.size();
    if (size.width() > MaxSide || size.height() > MaxSide)
        size.scale(MaxSide, MaxSide, Qt::KeepAspectRatio);
    setSize(size);
    update();
}

void ImageTexture::paint(QPainter *painter)
{
    const QRect target(QPoint(0, 0), size());
    if (m_image.isNull()) {
        painter->fillRect(target, Qt::white);
        return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    // Texture row 0 is the bottom of the picture (v = 0), so draw it upside down.
    painter->translate(0, target.height());
    painter->scale(1, -1);
    painter->drawImage(target, m_image);
}

} // namespace platform::view3d
