// Reads a picture file for a texture, turned as its EXIF data says and no larger than a texture.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QImageReader;

namespace platform::scene {

class PictureDecoder
{
public:
    // The largest side of a texture the views use; larger pictures are decoded straight to it.
    static constexpr int MaxTextureSide = 2048;

    // The decoded picture; raises PlatformError when the file is missing, unreadable or no
    // picture the decoders know.
    static QImage decode(const QString &path, int maxSide = MaxTextureSide);
    // The same for a picture held in memory, recognised from its data; `source` names it in the
    // error message.
    static QImage decode(const QByteArray &data, const QString &source, int maxSide = MaxTextureSide);

private:
    static QImage read(QImageReader &reader, const QString &source, int maxSide);
};

} // namespace platform::scene
