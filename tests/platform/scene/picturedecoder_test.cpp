// The picture decoder as every source of pictures uses it: whole pictures decode from a file and
// from memory; pictures cut short, memory bombs and files that are no regular files fail.
#include "platform/scene/picturedecoder.h"
#include "platform/scene/pictureshrinker.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::scene::PictureDecoder;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(testsupport::testDataPath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return file.readAll();
}

QString writeFile(const testsupport::Sandbox &sandbox, const QString &name, const QByteArray &data)
{
    const QString path = sandbox.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray encoded(const QSize &size, const char *format = "PNG", QImage::Format pixels = QImage::Format_RGB32)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (pixels != picture.format())
        picture = picture.convertToFormat(pixels);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format))
        qFatal("no writer for %s pictures", format);
    return data;
}

// The highest resident memory of this process so far, in KiB.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class PictureDecoderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholePicturesDecode_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("size");
        const QByteArray jpeg = fixture(QStringLiteral("noise.jpg"));
        QTest::addRow("PNG") << encoded({30, 20}) << QSize(30, 20);
        // The Open dialog offers TIFF; WebP comes from the web.
        QTest::addRow("TIFF") << encoded({30, 20}, "TIFF") << QSize(30, 20);
        QTest::addRow("WebP") << encoded({30, 20}, "WEBP") << QSize(30, 20);
        QTest::addRow("baseline JPEG") << jpeg << QSize(64, 48);
        QTest::addRow("progressive JPEG") << fixture(QStringLiteral("noise-progressive.jpg")) << QSize(64, 48);
        // Bytes after the end marker are no part of the picture (cameras append such data).
        QTest::addRow("JPEG with bytes after its end") << jpeg + QByteArray(100, '\xFF') + "tail" << QSize(64, 48);
        QTest::addRow("larger than a texture, scaled down") << encoded({4100, 1025}) << QSize(2048, 512);
        // Scaled to a texture's side, the short side would round to no pixel at all.
        QTest::addRow("3000 x 1 PNG keeps one row") << encoded({3000, 1}) << QSize(2048, 1);
        QTest::addRow("1 x 3000 PNG keeps one column") << encoded({1, 3000}) << QSize(1, 2048);
        // libjpeg's widest picture.
        QTest::addRow("65500 x 31 JPEG keeps one row") << encoded({65500, 31}, "JPEG") << QSize(2048, 1);
        // Its screen is 65535 x 511 while its reader reports the frame's 8 x 511; 511 * 2048 / 65535
        // rounds down to 15.
        QTest::addRow("GIF larger than it says, scaled down")
            << fixture(QStringLiteral("gif-screen-wider-than-its-size.gif")) << QSize(2048, 15);
    }
    void wholePicturesDecode()
    {
        QFETCH(QByteArray, data);
        QFETCH(QSize, size);
        QCOMPARE(PictureDecoder::decode(data, QStringLiteral("memory")).size(), size);
        testsupport::Sandbox sandbox;
        // The name's extension does not matter: the data says what it is.
        QCOMPARE(PictureDecoder::decode(writeFile(sandbox, QStringLiteral("picture.bin"), data)).size(), size);
    }

    void shrinkingAveragesWhatEachPixelCovers_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("firstPixel");
        QTest::addColumn<QImage::Format>("format");
        QImage stripes(8, 4, QImage::Format_RGB32);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 4; ++y)
                stripes.setPixel(x, y, x % 2 ? qRgb(200, 0, 100) : qRgb(0, 100, 0));
        QTest::addRow("two columns into one") << stripes << QSize(4, 2) << qRgb(100, 50, 50) << QImage::Format_RGB32;
        QImage clear(6, 6, QImage::Format_ARGB32);
        clear.fill(qRgba(255, 255, 255, 0));
        for (int y = 0; y < 6; ++y)
            clear.setPixel(0, y, qRgba(255, 255, 255, 255));
        QTest::addRow("alpha is averaged") << clear << QSize(2, 2) << qRgba(255, 255, 255, 85) << QImage::Format_ARGB32;
        QImage grey(9, 3, QImage::Format_Grayscale8);
        grey.fill(90);
        QTest::addRow("grey is made RGB, same size") << grey << QSize(9, 3) << qRgb(90, 90, 90) << QImage::Format_RGB32;
        QImage greyStripes(4, 2, QImage::Format_Grayscale8);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 2; ++y)
                greyStripes.setPixel(x, y, x % 2 ? qRgb(200, 200, 200) : qRgb(100, 100, 100));
        QTest::addRow("grey is made RGB as it shrinks")
            << greyStripes << QSize(2, 1) << qRgb(150, 150, 150) << QImage::Format_RGB32;
        QTest::addRow("one pixel of a long row") << stripes << QSize(1, 1) << qRgb(100, 50, 50) << QImage::Format_RGB32;
    }
    void shrinkingAveragesWhatEachPixelCovers()
    {
        QFETCH(QImage, picture);
        QFETCH(QSize, size);
        QFETCH(QRgb, firstPixel);
        QFETCH(QImage::Format, format);
        const QImage shrunk = platform::scene::PictureShrinker::shrink(picture, size);
        QCOMPARE(shrunk.size(), size);
        QCOMPARE(shrunk.format(), format);
        QCOMPARE(shrunk.pixel(0, 0), firstPixel);
    }

    void largePicturesDecodeWithoutQtsGlobalPool_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QSize size(4100, 1025);
        QTest::addRow("8-bit RGB PNG") << encoded(size);
        // Qt's readers scale these smoothly, over the global pool, when asked for a smaller size:
        // a JPEG at a size that is no eighth of its own, PNG that is not 8-bit RGB.
        QTest::addRow("JPEG") << encoded(size, "JPEG");
        QTest::addRow("palette PNG") << encoded(size, "PNG", QImage::Format_Indexed8);
        QTest::addRow("grey PNG") << encoded(size, "PNG", QImage::Format_Grayscale8);
        QTest::addRow("16-bit PNG") << encoded(size, "PNG", QImage::Format_RGBX64);
    }
    void largePicturesDecodeWithoutQtsGlobalPool()
    {
        QFETCH(QByteArray, data);
        // Qt3D runs the jobs that every frame waits for on the global pool: a decode that put
        // its scaling there would stall the frames, and here, with the pool held, never end.
        QThreadPool &global = *QThreadPool::globalInstance();
        const int savedThreads = global.maxThreadCount();
        global.setMaxThreadCount(1);
        QSemaphore open;
        global.start([&open] { open.acquire(); });
        auto decoded = std::async(std::launch::async,
                                  [&data] { return PictureDecoder::decode(data, QStringLiteral("memory")).size(); });
        const bool done =
            decoded.wait_for(std::chrono::milliseconds(testsupport::scaledTimeout(20000))) == std::future_status::ready;
        open.release();
        global.waitForDone();
        global.setMaxThreadCount(savedThreads);
        QVERIFY2(done, "the decode waited for Qt's global pool");
        QCOMPARE(decoded.get(), QSize(2048, 512));
    }

    void brokenPicturesFail_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray jpeg = fixture(QStringLiteral("noise.jpg"));
        const QByteArray progressive = fixture(QStringLiteral("noise-progressive.jpg"));
        const QByteArray whole = encoded({64, 64});
        // libjpeg fills the missing part with grey and only warns, so these decoded before.
        QTest::addRow("JPEG cut in its scan data") << jpeg.left(jpeg.size() / 2);
        QTest::addRow("JPEG without its end marker") << jpeg.chopped(2);
        QTest::addRow("progressive JPEG cut after its first scans") << progressive.left(progressive.size() * 3 / 4);
        QTest::addRow("JPEG cut in its header") << jpeg.left(40);
        QTest::addRow("PNG cut in its pixel data") << whole.left(whole.size() - 30);
        QTest::addRow("PNG signature alone") << whole.left(8);
        QTest::addRow("PNG claiming 40000 x 40000 pixels") << fixture(QStringLiteral("huge-dimensions.png"));
        QTest::addRow("not a picture") << QByteArray("these are words, not pixels");
        QTest::addRow("nothing") << QByteArray();
    }
    void brokenPicturesFail()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!testsupport::raisedMessage([&] { PictureDecoder::decode(data, QStringLiteral("memory")); }).isEmpty());
        testsupport::Sandbox sandbox;
        const QString path = writeFile(sandbox, QStringLiteral("broken"), data);
        QVERIFY(testsupport::raisedMessage([&] { PictureDecoder::decode(path); }).contains(path));
    }

    // 141 bytes whose text chunk after the pixels declares 2 GiB, which libpng used to allocate
    // and fill before it found the data missing.
    void aChunkBombFailsWithoutTakingItsMemory()
    {
        const QByteArray bomb = fixture(QStringLiteral("text-chunk-bomb.png"));
        testsupport::Sandbox sandbox;
        const QString path = writeFile(sandbox, QStringLiteral("bomb.png"), bomb);
        const long before = peakKiB();
        QVERIFY(!testsupport::raisedMessage([&] { PictureDecoder::decode(bomb, QStringLiteral("memory")); }).isEmpty());
        QVERIFY(!testsupport::raisedMessage([&] { PictureDecoder::decode(path); }).isEmpty());
        const long grownMiB = (peakKiB() - before) / 1024;
        QVERIFY2(grownMiB < 256, qPrintable(QStringLiteral("the decode took %1 MiB").arg(grownMiB)));
    }

    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("named pipe without a writer") << "fifo";
        QTest::addRow("folder") << "folder";
        QTest::addRow("device that never ends") << "/dev/zero";
        QTest::addRow("missing file") << "missing";
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        testsupport::Sandbox sandbox;
        QString path = sandbox.filePath(QStringLiteral("picture.jpg"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(sandbox.path()).mkdir(QStringLiteral("picture.jpg")));
        else if (kind.startsWith(QLatin1Char('/')))
            path = kind;

        auto decoding = std::async(std::launch::async,
                                   [&] { return testsupport::raisedMessage([&] { PictureDecoder::decode(path); }); });
        if (decoding.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Lets a decode that waits for a writer end, so that the failure is reported.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            decoding.wait();
            QFAIL("the decode blocked");
        }
        QVERIFY(decoding.get().contains(path));
    }
};

QTEST_GUILESS_MAIN(PictureDecoderTest)
#include "picturedecoder_test.moc"
