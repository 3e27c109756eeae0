#include "platform/scene/picturedecoder.h"

#include "platform/core/platformerror.h"
#include "platform/scene/pictureshrinker.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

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
    const QByteArray head = device.peek(PngSignature.size());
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
    // Decoding at the target size lets JPEG skip most of the work and memory of a large photo.
    // Readers that cannot do so would have Qt scale the picture over the global pool afterwards:
    // those pictures are read whole and shrunk here.
    if (stored.isValid() && (stored.width() > maxSide || stored.height() > maxSide) &&
        reader.supportsOption(QImageIOHandler::ScaledSize))
        // A long, thin picture keeps at least one pixel across: a side of 0 is no size to read.
        reader.setScaledSize(stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage picture = reader.read();
    if (picture.isNull())
        throw cannotLoad(source, reader.errorString());
    // A GIF's screen can be larger than the size its reader reports, so this looks at the result.
    QSize size = picture.size();
    if (size.width() > maxSide || size.height() > maxSide)
        size = size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return PictureShrinker::shrink(picture, size);
}

} // namespace platform::scene
