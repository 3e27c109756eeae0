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

std::vector<Span> spans(int length, int count)
{
    std::vector<Span> result(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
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
    if (converted.isNull())
        return converted;
    // A row is too small for Qt to split its conversion over other threads.
    for (int y = 0; y < picture.height(); ++y) {
        const QImage row = picture.copy(0, y, picture.width(), 1).convertToFormat(target);
        std::copy_n(row.constScanLine(0), size_t(picture.width()) * 4, converted.scanLine(y));
    }
    return converted;
}

QImage PictureShrinker::shrink(const QImage &picture, const QSize &size)
{
    const QImage source = toRgb32(picture);
    if (source.isNull() || size == source.size())
        return source;
    const int width = std::clamp(size.width(), 1, source.width());
    const int height = std::clamp(size.height(), 1, source.height());
    QImage shrunk(width, height, source.format());
    if (shrunk.isNull())
        return shrunk;

    const std::vector<Span> columns = spans(source.width(), width);
    const std::vector<Span> rows = spans(source.height(), height);
    // One sum of each channel for every new pixel of the row being made.
    std::vector<std::uint64_t> sums(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const Span rowSpan = rows[size_t(y)];
        for (int sourceY = rowSpan.first; sourceY < rowSpan.end; ++sourceY) {
            const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(sourceY));
            for (int x = 0; x < width; ++x) {
                std::uint64_t *sum = &sums[size_t(x) * 4];
                const Span columnSpan = columns[size_t(x)];
                for (int sourceX = columnSpan.first; sourceX < columnSpan.end; ++sourceX) {
                    const QRgb pixel = line[sourceX];
                    sum[0] += qAlpha(pixel);
                    sum[1] += qRed(pixel);
                    sum[2] += qGreen(pixel);
                    sum[3] += qBlue(pixel);
                }
            }
        }
        auto *out = reinterpret_cast<QRgb *>(shrunk.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Span columnSpan = columns[size_t(x)];
            const std::uint64_t area = std::uint64_t(columnSpan.end - columnSpan.first) * (rowSpan.end - rowSpan.first);
            const std::uint64_t *sum = &sums[size_t(x) * 4];
            const auto average = [area](std::uint64_t total) { return int((total + area / 2) / area); };
            out[x] = qRgba(average(sum[1]), average(sum[2]), average(sum[3]), average(sum[0]));
        }
    }
    return shrunk;
}

} // namespace platform::scene
