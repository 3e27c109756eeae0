/*
 * Box-filters a picture down on the calling thread and converts it to 32-bit RGB one row at a
 * time. shrink splits each axis into spans of source pixels, sums the rows of a row span column by
 * column, then adds those sums over each column span and divides by the area.
 */
#include "platform/scene/pictureshrinker.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::scene {

namespace {

bool isRgb32(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
}

// The source pixels [first, end) that new pixel `index` of `count` covers, out of `length`.
struct Span
{
    int first;
    int end;
};

// Splits length source pixels into count runs with bounds rounded down from i*length/count; length
// 5 and count 2 give [0,2) and [2,5). A run whose bounds meet is widened to one pixel.
std::vector<Span> spans(int length, int count)
{
    std::vector<Span> result(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Multiplied in 64 bits so a large side cannot overflow int.
        const int first = int(qint64(i) * length / count);
        const int end = int(qint64(i + 1) * length / count);
        result[size_t(i)] = {first, std::max(end, first + 1)};
    }
    return result;
}

} // namespace

QImage PictureShrinker::toRgb32(const QImage &picture)
{
    if (isRgb32(picture.format()))
        return picture;
    const QImage::Format target = picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage converted(picture.size(), target);
    // A failed allocation gives a null image, returned as is; a null picture also ends here.
    if (converted.isNull())
        return converted;
    // A row is too small for Qt to split its conversion over other threads.
    for (int y = 0; y < picture.height(); ++y) {
        const QImage row = picture.copy(0, y, picture.width(), 1).convertToFormat(target);
        // Both target formats use four bytes per pixel, so a row is width times four bytes.
        std::copy_n(row.constScanLine(0), size_t(picture.width()) * 4, converted.scanLine(y));
    }
    return converted;
}

QImage PictureShrinker::shrink(const QImage &picture, const QSize &size)
{
    if (picture.isNull() || size == picture.size())
        return toRgb32(picture);
    const QImage::Format format = picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // Clamping keeps each side between one pixel and the picture's own, so shrink never enlarges
    // and a zero size still gives one pixel.
    const int width = std::clamp(size.width(), 1, picture.width());
    const int height = std::clamp(size.height(), 1, picture.height());
    QImage shrunk(width, height, format);
    if (shrunk.isNull())
        return shrunk;

    const std::vector<Span> columns = spans(picture.width(), width);
    const std::vector<Span> rows = spans(picture.height(), height);
    // The rows that make one new row are summed column by column first, in one pass over each
    // row; a row of another format is made 32-bit on its own as it is read.
    std::vector<std::uint32_t> columnSums(size_t(picture.width()) * 4);
    QImage converted;
    for (int y = 0; y < height; ++y) {
        std::fill(columnSums.begin(), columnSums.end(), 0);
        const Span rowSpan = rows[size_t(y)];
        for (int sourceY = rowSpan.first; sourceY < rowSpan.end; ++sourceY) {
            const QRgb *line;
            if (isRgb32(picture.format())) {
                line = reinterpret_cast<const QRgb *>(picture.constScanLine(sourceY));
            } else {
                converted = picture.copy(0, sourceY, picture.width(), 1).convertToFormat(format);
                line = reinterpret_cast<const QRgb *>(converted.constScanLine(0));
            }
            std::uint32_t *sum = columnSums.data();
            for (int x = 0; x < picture.width(); ++x, sum += 4) {
                const QRgb pixel = line[x];
                sum[0] += qAlpha(pixel);
                sum[1] += qRed(pixel);
                sum[2] += qGreen(pixel);
                sum[3] += qBlue(pixel);
            }
        }
        auto *out = reinterpret_cast<QRgb *>(shrunk.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Span columnSpan = columns[size_t(x)];
            std::uint64_t total[4] = {0, 0, 0, 0};
            for (int sourceX = columnSpan.first; sourceX < columnSpan.end; ++sourceX)
                for (int channel = 0; channel < 4; ++channel)
                    total[channel] += columnSums[size_t(sourceX) * 4 + size_t(channel)];
            const std::uint64_t area = std::uint64_t(columnSpan.end - columnSpan.first) * (rowSpan.end - rowSpan.first);
            // Rounds to nearest: a 2 by 3 span has area 6, and a channel sum of 1000 gives (1000 +
            // 3) / 6 = 167.
            const auto average = [area](std::uint64_t sum) { return int((sum + area / 2) / area); };
            // Sums are stored alpha first, so total[0] becomes the alpha argument here.
            out[x] = qRgba(average(total[1]), average(total[2]), average(total[3]), average(total[0]));
        }
    }
    return shrunk;
}

} // namespace platform::scene
