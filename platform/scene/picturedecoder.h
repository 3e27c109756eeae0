// Reads a picture file for a texture, turned as its EXIF data says and no larger than a texture.
#pragma once

#include <QImage>
#include <QString>

namespace platform::scene {

class PictureDecoder
{
public:
    // The largest side of a texture the views use; larger pictures are decoded straight to it.
    static constexpr int MaxTextureSide = 2048;

    // The decoded picture; raises PlatformError when the file is missing, unreadable or no
    // picture the decoders know.
    static QImage decode(const QString &path, int maxSide = MaxTextureSide);
};

} // namespace platform::scene
