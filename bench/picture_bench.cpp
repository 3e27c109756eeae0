// Decoding a large photo for a texture (at the size the show window can show, at the largest
// texture side, whole) and encoding such a texture to send (at the level used, zlib 1, and at
// Qt's default).
// The photo is the JPEG that GLINT_BENCH_PHOTO names (scripts/bench makes one), otherwise a
// photo-like picture made here: a synthetic gradient decodes several times faster than a photo.
#include "platform/scene/picturedecoder.h"
#include "platform/scene/pictureencoder.h"

#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// The show window's client size is 945 x 663.
constexpr int ShowWindowSide = 945;
// The largest side of a 1600 x 1000 screen, where pictures are kept at the screen's size.
constexpr int ScreenSide = 1600;

// 6000 x 4000 (24 megapixels): smooth shading, hard-edged shapes and sensor-like noise, saved as
// a camera would (JPEG quality 90).
QImage photoLikePicture()
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator random(20261213);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const double sky = 0.5 + 0.5 * std::sin(x / 700.0 + std::cos(y / 900.0) * 2.0);
            const double ground = 0.5 + 0.5 * std::cos(y / 450.0 - x / 1300.0);
            const int noise = int(random.bounded(25)) - 12;
            line[x] = qRgb(qBound(0, int(40 + 170 * sky) + noise, 255), qBound(0, int(60 + 140 * ground) + noise, 255),
                           qBound(0, int(90 + 120 * sky * ground) + noise, 255));
        }
    }
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 180; ++i) {
        painter.setPen(QPen(QColor::fromRgb(random.generate()), 2 + random.bounded(10)));
        painter.setBrush(QColor::fromRgb(QRgb(random.generate() | 0xFF000000)));
        const QRect box(random.bounded(6000), random.bounded(4000), 40 + random.bounded(600), 40 + random.bounded(600));
        if (i % 2)
            painter.drawEllipse(box);
        else
            painter.drawRect(box);
    }
    return photo;
}

const QString &largePhoto()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString given = qEnvironmentVariable("GLINT_BENCH_PHOTO");
        if (!given.isEmpty())
            return given;
        const QString file = dir.filePath(QStringLiteral("photo.jpg"));
        photoLikePicture().save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

// What a texture holds when the photo is decoded to `side`: what a send encodes.
const QImage &texture(int side)
{
    static QHash<int, QImage> pictures;
    if (!pictures.contains(side))
        pictures.insert(side, platform::scene::PictureDecoder::decode(largePhoto(), side));
    return pictures[side];
}

void decodeToSide(benchmark::State &state)
{
    const int side = int(state.range(0));
    largePhoto();
    for (auto _ : state) {
        QImage picture = platform::scene::PictureDecoder::decode(largePhoto(), side);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(decodeToSide)
    ->Arg(ShowWindowSide)
    ->Arg(platform::scene::PictureDecoder::MaxTextureSide)
    ->Unit(benchmark::kMillisecond);

void decodeWhole(benchmark::State &state)
{
    largePhoto();
    for (auto _ : state) {
        QImage whole = QImageReader(largePhoto()).read();
        benchmark::DoNotOptimize(whole.constBits());
    }
}
BENCHMARK(decodeWhole)->Unit(benchmark::kMillisecond);

void decodeWholeThenScale(benchmark::State &state)
{
    largePhoto();
    for (auto _ : state) {
        QImage whole = QImageReader(largePhoto()).read();
        QImage picture = whole.scaled(2048, 2048, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(decodeWholeThenScale)->Unit(benchmark::kMillisecond);

// The sides a send encodes at: the window's, the screen's, the largest texture's, and those that
// GLINT_BENCH_SIDES lists ("1920,1366"), so that scripts/bench can time the side it saw sent.
void textureSides(benchmark::internal::Benchmark *benchmark)
{
    QList<int> sides{ShowWindowSide, ScreenSide, platform::scene::PictureDecoder::MaxTextureSide};
    for (const QString &given : qEnvironmentVariable("GLINT_BENCH_SIDES").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int side = given.toInt();
        if (side > 0 && !sides.contains(side))
            sides.append(side);
    }
    for (const int side : sides)
        benchmark->Arg(side);
    benchmark->Unit(benchmark::kMillisecond);
}

void encodePngAtTheLevelUsed(benchmark::State &state)
{
    const QImage &picture = texture(int(state.range(0)));
    for (auto _ : state) {
        QByteArray stream = platform::scene::PictureEncoder::png(picture);
        benchmark::DoNotOptimize(stream.constData());
        state.counters["bytes"] = double(stream.size());
    }
}
BENCHMARK(encodePngAtTheLevelUsed)->Apply(textureSides);

// Qt's quality 80 to 89 is zlib level 1; -1 leaves Qt's default (zlib's 6).
void encodePngAtQtsDefault(benchmark::State &state)
{
    const QImage &picture = texture(int(state.range(0)));
    for (auto _ : state) {
        QByteArray stream = platform::scene::PictureEncoder::png(picture, -1);
        benchmark::DoNotOptimize(stream.constData());
        state.counters["bytes"] = double(stream.size());
    }
}
BENCHMARK(encodePngAtQtsDefault)->Apply(textureSides);

} // namespace
