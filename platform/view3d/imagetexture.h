// A texture image that shows a QImage; the picture is handed over bottom row first, as GL expects.
#pragma once

#include "platform/scene/picturedecoder.h"

#include <Qt3DRender/QPaintedTextureImage>
#include <QImage>

namespace platform::view3d {

class ImageTexture : public Qt3DRender::QPaintedTextureImage
{
    Q_OBJECT
public:
    // The largest side of a texture; larger pictures are scaled down to it.
    static constexpr int MaxSide = scene::PictureDecoder::MaxTextureSide;

    explicit ImageTexture(Qt3DCore::QNode *parent = nullptr);
    void setImage(const QImage &image);

protected:
    void paint(QPainter *painter) override;

private:
    QImage m_image;
};

} // namespace platform::view3d
