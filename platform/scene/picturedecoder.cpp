#include "platform/scene/picturedecoder.h"

#include "platform/core/platformerror.h"

#include <QImageReader>

namespace platform::scene {

QImage PictureDecoder::decode(const QString &path, int maxSide)
{
    if (path.isEmpty())
        throw core::PlatformError(QStringLiteral("No picture file given"));
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && (stored.width() > maxSide || stored.height() > maxSide)) {
        // Decoding at the target size lets JPEG skip most of the work and memory of a large photo.
        reader.setScaledSize(stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    }
    QImage picture = reader.read();
    if (picture.isNull())
        throw core::PlatformError(QStringLiteral("Cannot load picture %1: %2").arg(path, reader.errorString()));
    return picture;
}

} // namespace platform::scene
