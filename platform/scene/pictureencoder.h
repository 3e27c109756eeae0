// Writes a texture as PNG for sending, at a compression level chosen for speed.
#pragma once

#include <QByteArray>
#include <QImage>

namespace platform::scene {

class PictureEncoder
{
public:
    // For PNG, Qt maps a writer quality of 80 to 89 onto zlib level 1: on a photo several times
    // faster than Qt's default level, for a stream only a little larger.
    static constexpr int FastPngQuality = 85;

    // The PNG stream of `picture`; raises PlatformError when it cannot be written.
    static QByteArray png(const QImage &picture, int quality = FastPngQuality);
};

} // namespace platform::scene
