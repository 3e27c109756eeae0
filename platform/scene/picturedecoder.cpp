#include "platform/scene/picturedecoder.h"

#include "platform/core/platformerror.h"

#include <QBuffer>
#include <QImageReader>

namespace platform::scene {

QImage PictureDecoder::decode(const QString &path, int maxSide)
{
    if (path.isEmpty())
        throw core::PlatformError(QStringLiteral("No picture file given"));
    QImageReader reader(path);
    return read(reader, path, maxSide);
}

QImage PictureDecoder::decode(const QByteArray &data, const QString &source, int maxSide)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return read(reader, source, maxSide);
}

QImage PictureDecoder::read(QImageReader &reader, const QString &source, int maxSide)
{
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && (stored.width() > maxSide || stored.height() > maxSide)) {
        // Decoding at the target size lets JPEG skip most of the work and memory of a large photo.
        reader.setScaledSize(stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    }
    QImage picture = reader.read();
    if (picture.isNull())
        throw core::PlatformError(QStringLiteral("Cannot load picture %1: %2").arg(source, reader.errorString()));
    return picture;
}

} // namespace platform::scene
