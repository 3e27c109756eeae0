// A texture image that hands a QImage to Qt3D as it is: no paint pass, and for a 32-bit picture no
// larger than a texture not even a copy, since Qt3D reads the picture's own rows. Rows go top row
// first, as QImage holds them; the meshes' texture coordinates are turned to match (meshrenderer).
#pragma once

#include "platform/scene/picturedecoder.h"

#include <QImage>
#include <Qt3DRender/QAbstractTextureImage>

namespace platform::view3d {

class ImageTexture : public Qt3DRender::QAbstractTextureImage
{
    Q_OBJECT
public:
    // The largest side of a texture; larger pictures are scaled down to it.
    static constexpr int MaxSide = scene::PictureDecoder::MaxTextureSide;

    explicit ImageTexture(Qt3DCore::QNode *parent = nullptr);
    // Hands the renderer a new picture for the same texture.
    void setImage(const QImage &image);

    // The picture as the renderer receives it; a null image shows as white.
    static Qt3DRender::QTextureImageDataPtr textureData(const QImage &image);

protected:
    Qt3DRender::QTextureImageDataGeneratorPtr dataGenerator() const override;

private:
    QImage m_image; // shares the material's picture
};

} // namespace platform::view3d
