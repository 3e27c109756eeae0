// Shrinks a decoded picture to a smaller size by averaging the pixels that each new pixel covers,
// on the calling thread alone. Qt 6.4's smooth scaling and its format conversions of large
// pictures split them into pieces on QThreadPool::globalInstance(), where Qt3D runs the jobs that
// every frame waits for; a picture decoded on a worker must not be shrunk or converted that way.
#pragma once

#include <QImage>
#include <QSize>

namespace platform::scene {

class PictureShrinker
{
public:
    // `picture` at `size` (no side larger than the picture's), as 32-bit RGB, with alpha where the
    // picture has it; the picture itself when it has that size and format already.
    static QImage shrink(const QImage &picture, const QSize &size);

    // `picture` as 32-bit RGB (with alpha where it has it), converted one row at a time.
    static QImage toRgb32(const QImage &picture);
};

} // namespace platform::scene
