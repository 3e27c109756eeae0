// Reads a picture file for a texture, turned as its EXIF data says and no larger than a texture.
// Pictures come from anywhere (files, downloads, other hosts), so a decode is bounded in memory and
// refuses data that ends before the picture does.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

namespace platform::scene {

class PictureDecoder
{
public:
    // The largest side of a texture the views use; larger pictures are decoded straight to it.
    static constexpr int MaxTextureSide = 2048;
    // The most memory one decoded picture may take before it is scaled down (64 megapixels).
    static constexpr int MaxAllocationMiB = 256;

    // The decoded picture; raises PlatformError when the file is missing, unreadable, not a
    // regular file (a named pipe would block for ever), no picture the decoders know, cut short,
    // or would take more memory than the bound above.
    static QImage decode(const QString &path, int maxSide = MaxTextureSide);
    // The same for a picture held in memory, recognised from its data; `source` names it in the
    // error message.
    static QImage decode(const QByteArray &data, const QString &source, int maxSide = MaxTextureSide);

private:
    static QImage read(QIODevice &device, const QString &source, int maxSide);
};

} // namespace platform::scene
