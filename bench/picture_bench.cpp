// Decoding a large photo for a texture: straight to texture size versus whole and then scaled.
#include "platform/scene/picturedecoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A 6000 x 4000 JPEG (24 megapixels) with some detail, written once.
const QString &largePhoto()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage photo(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                line[x] = qRgb(x * 255 / 6000, y * 255 / 4000, (x ^ y) & 0xFF);
        }
        const QString file = dir.filePath(QStringLiteral("large.jpg"));
        photo.save(file, "JPEG", 85);
        return file;
    }();
    return path;
}

void decodeToTextureSize(benchmark::State &state)
{
    for (auto _ : state) {
        QImage picture = platform::scene::PictureDecoder::decode(largePhoto());
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(decodeToTextureSize)->Unit(benchmark::kMillisecond);

void decodeWholeThenScale(benchmark::State &state)
{
    for (auto _ : state) {
        QImage whole = QImageReader(largePhoto()).read();
        QImage picture = whole.scaled(2048, 2048, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(decodeWholeThenScale)->Unit(benchmark::kMillisecond);

} // namespace
