#include "platform/scene/picturedecoder.h"

#include "platform/core/platformerror.h"
#include "platform/scene/pictureshrinker.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::scene {

namespace {

using core::PlatformError;

PlatformError cannotLoad(const QString &source, const QString &reason)
{
    return PlatformError(QStringLiteral("Cannot load picture %1: %2").arg(source, reason));
}

// Reads a device forwards through a buffer, so that the structure checks below look at each byte
// once and jump over long chunks without reading them.
class ByteStream
{
public:
    explicit ByteStream(QIODevice &device) : m_device(device), m_size(device.size()) {}

    qint64 remaining() const { return m_size - m_position; }

    bool get(uchar &byte)
    {
        if (m_next == m_buffer.size()) {
            m_buffer = m_device.read(64 * 1024);
            m_next = 0;
            if (m_buffer.isEmpty())
                return false;
        }
        byte = uchar(m_buffer.at(m_next++));
        ++m_position;
        return true;
    }

    bool getBigEndian(quint32 &value, int bytes)
    {
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            uchar byte;
            if (!get(byte))
                return false;
            value = value << 8 | byte;
        }
        return true;
    }

    bool skip(qint64 count)
    {
        if (count < 0 || count > remaining())
            return false;
        m_position += count;
        if (count <= m_buffer.size() - m_next) {
            m_next += count;
            return true;
        }
        m_buffer.clear();
        m_next = 0;
        return m_device.seek(m_position);
    }

private:
    QIODevice &m_device;
    const qint64 m_size;
    qint64 m_position = 0;
    QByteArray m_buffer;
    qsizetype m_next = 0;
};

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

// libpng allocates a chunk's declared length before it reads the chunk, so a few hundred bytes
// can ask for gigabytes: every chunk must fit in the data that is left.
bool pngChunksFit(ByteStream &in)
{
    in.skip(PngSignature.size());
    while (in.remaining() > 0) {
        quint32 length, type;
        if (!in.getBigEndian(length, 4) || !in.getBigEndian(type, 4))
            return false;
        // Data and CRC.
        if (qint64(length) + 4 > in.remaining())
            return false;
        if (type == 0x49454E44) // IEND
            return true;
        in.skip(qint64(length) + 4);
    }
    return true;
}

bool isRestartOrStuffing(uchar marker)
{
    return marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7);
}

// libjpeg makes up the rest of a JPEG that ends early as grey and only warns; walks the markers
// and the scan data to see whether the end-of-image marker is there.
// Reads on to the next marker, as libjpeg does: past stray bytes to an 0xFF and past the fill
// bytes that lead the marker; `byte` then holds the marker.
bool nextMarker(ByteStream &in, uchar &byte)
{
    do {
        if (!in.get(byte))
            return false;
    } while (byte != 0xFF);
    do {
        if (!in.get(byte))
            return false;
    } while (byte == 0xFF);
    return true;
}

bool jpegReachesItsEnd(ByteStream &in)
{
    in.skip(2);
    uchar byte = 0;
    for (;;) {
        if (!nextMarker(in, byte))
            return false;
        for (;;) {
            const uchar marker = byte;
            if (marker == 0xD9)
                return true;
            if (isRestartOrStuffing(marker) || marker == 0x01 || marker == 0xD8)
                break;
            quint32 length;
            if (!in.getBigEndian(length, 2) || length < 2 || !in.skip(length - 2))
                return false;
            if (marker != 0xDA)
                break;
            // Scan data runs up to the next marker that is neither a restart nor a stuffed 0xFF.
            do {
                if (!nextMarker(in, byte))
                    return false;
            } while (isRestartOrStuffing(byte));
        }
    }
}

// `stored` fitted into a square of `maxSide`, at least one pixel each way: a long, thin
// picture keeps one pixel across.
QSize fitted(const QSize &stored, int maxSide)
{
    if (stored.width() <= maxSide && stored.height() <= maxSide)
        return stored;
    return stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The smallest size that libjpeg's own scaling by 1/2, 1/4 or 1/8 gives `stored` and that still
// covers `target`; `stored` itself when none does. Qt's JPEG reader scales any other size
// smoothly after the decode, over QThreadPool::globalInstance(). Qt 6.4 asks libjpeg for M/8 with
// M = ceil(8 / the smaller ratio of the sides), so a size is taken only where that M is its own.
QSize jpegDecodeSize(const QSize &stored, const QSize &target)
{
    for (const int eighths : {1, 2, 4}) {
        const QSize size(int((qint64(stored.width()) * eighths + 7) / 8),
                         int((qint64(stored.height()) * eighths + 7) / 8));
        if (size.width() < target.width() || size.height() < target.height())
            continue;
        const double ratio = std::min(double(stored.width()) / size.width(), double(stored.height()) / size.height());
        if (std::clamp(int(std::ceil(8 / ratio)), 1, 8) == eighths)
            return size;
    }
    return stored;
}

// Whether Qt's PNG reader reaches a smaller size by itself, averaging rows as it reads them: only
// for 8-bit RGB, RGB with alpha and grey with alpha that is not interlaced. It scales any other
// PNG smoothly after the read, over QThreadPool::globalInstance(). `head` is the file's first 29
// bytes: the signature and the header chunk.
bool pngReaderScalesAsItReads(const QByteArray &head)
{
    if (head.size() < 29 || head.mid(12, 4) != "IHDR")
        return false;
    const int depth = uchar(head.at(24));
    const int colourType = uchar(head.at(25));
    const int interlace = uchar(head.at(28));
    return depth == 8 && (colourType == 2 || colourType == 4 || colourType == 6) && interlace == 0;
}

} // namespace

QImage PictureDecoder::decode(const QString &path, int maxSide)
{
    if (path.isEmpty())
        throw PlatformError(QStringLiteral("No picture file given"));
    // Opened without blocking and checked before any read: a named pipe would wait for a writer
    // for ever, and a device such as /dev/zero never ends.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw cannotLoad(path, qt_error_string(errno));
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw cannotLoad(path, QStringLiteral("not a regular file"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw cannotLoad(path, file.errorString());
    }
    return read(file, path, maxSide);
}

QImage PictureDecoder::decode(const QByteArray &data, const QString &source, int maxSide)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, source, maxSide);
}

QImage PictureDecoder::read(QIODevice &device, const QString &source, int maxSide)
{
    const QByteArray head = device.peek(29);
    if (head.startsWith(PngSignature)) {
        ByteStream in(device);
        if (!pngChunksFit(in))
            throw cannotLoad(source, QStringLiteral("a PNG chunk is longer than the data left"));
    } else if (head.startsWith("\xFF\xD8")) {
        ByteStream in(device);
        if (!jpegReachesItsEnd(in))
            throw cannotLoad(source, QStringLiteral("the JPEG data ends early"));
    }
    if (!device.seek(0))
        throw cannotLoad(source, device.errorString());

    QImageReader reader(&device);
    reader.setAllocationLimit(MaxAllocationMiB);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // A reader is asked for a smaller size only where its own decoding gives that size: a JPEG at
    // an eighth, a quarter or half its size, which skips most of the work and memory of a large
    // photo, and a PNG that its reader scales as it reads. Any other size it would scale over
    // Qt's global pool; the rest of the way is PictureShrinker's, on this thread.
    if (stored.isValid()) {
        const QSize target = fitted(stored, maxSide);
        QSize decoded = stored;
        if (reader.format() == "jpeg")
            decoded = jpegDecodeSize(stored, target);
        else if (reader.format() == "png" && pngReaderScalesAsItReads(head))
            decoded = target;
        if (decoded != stored)
            reader.setScaledSize(decoded);
    }
    const QImage picture = reader.read();
    if (picture.isNull())
        throw cannotLoad(source, reader.errorString());
    // A GIF's screen can be larger than the size its reader reports, so this looks at the result.
    return PictureShrinker::shrink(picture, fitted(picture.size(), maxSide));
}

} // namespace platform::scene
