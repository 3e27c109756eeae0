/*
 * Encodes a picture into PNG bytes held in memory, with the writer quality choosing the
 * compression effort.
 */
#include "platform/scene/pictureencoder.h"

#include "platform/core/platformerror.h"

#include <QBuffer>
#include <QImageWriter>

namespace platform::scene {

QByteArray PictureEncoder::png(const QImage &picture, int quality)
{
    QByteArray stream;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    // On failure no bytes are returned; the writer's own message goes into the PlatformError.
    if (!writer.write(picture))
        throw core::PlatformError(QStringLiteral("Cannot write the picture as PNG: %1").arg(writer.errorString()));
    return stream;
}

} // namespace platform::scene
