// Captured frames of the show window: every shape shows its own default picture, upright.
#include "platform/core/workerpool.h"
#include "platform/view3d/sceneview.h"
#include "show/glintwave1.h"
#include "tests/support/apptestmain.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsupport.h"
#include "tools/control1.h"

#include <QColor>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>

namespace {

// Each default picture is one hue above its middle and the opposite hue below it; picture n
// (on material n) has the upper hue 25 * (n - 1) degrees (resources/pictures/makepictures.cpp).
int upperHueOfPicture(int number)
{
    // For example, picture 1 has upper hue 0 and lower hue 180. Picture 5 has upper hue 100 and
    // lower hue 280.
    return 25 * (number - 1);
}

// Distance the short way round the hue circle. For example, 350 and 10 give d = 340, then min(340,
// 20) = 20.
int hueDistance(int a, int b)
{
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
}

// Tally of pixels matching the upper or the lower hue. The mean fields hold sums of rows until
// hueSplit divides them by the counts.
struct HueSplit
{
    int upperPixels = 0;
    int lowerPixels = 0;
    double upperMeanY = 0;
    double lowerMeanY = 0;
    QString describe() const
    {
        return QStringLiteral("upper %1 px at y %2, lower %3 px at y %4")
            .arg(upperPixels)
            .arg(upperMeanY, 0, 'f', 1)
            .arg(lowerPixels)
            .arg(lowerMeanY, 0, 'f', 1);
    }
    // Needs at least 6 pixels of each hue, with the upper hue's mean row smaller than the lower's,
    // since image y grows downward.
    bool upright() const { return upperPixels >= 6 && lowerPixels >= 6 && upperMeanY < lowerMeanY; }
};

// Counts the pixels inside the shape's projected box that carry the picture's upper or lower hue.
HueSplit hueSplit(const QImage &frame, const platform::view3d::SceneView &view, const platform::scene::Object3D &shape,
                  int upperHue)
{
    // Projects the eight corners of the unit box (each coordinate ±0.5). A 1x1 rect around each
    // point is merged into a screen box; the first point starts the box while it is still null.
    QRectF box;
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) {
                const QPointF p = view.projectBoxPoint(shape, QVector3D(x, y, z));
                box = box.isNull() ? QRectF(p, QSizeF(1, 1)) : box.united(QRectF(p, QSizeF(1, 1)));
            }
    // Clipped to the frame, so a shape partly off screen never reads outside the image.
    const QRect area = box.toAlignedRect().intersected(frame.rect());
    HueSplit split;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = QColor::fromRgb(frame.pixel(x, y)).toHsv();
            // Greyish or dark pixels are skipped, because their hue says nothing: background, deep
            // shading and edges.
            if (c.hsvSaturationF() < 0.35 || c.valueF() < 0.15)
                continue;
            // Each hue has 12 degrees of tolerance on either side. The upper hue is tested first,
            // so no pixel is counted twice.
            if (hueDistance(c.hsvHue(), upperHue) <= 12) {
                ++split.upperPixels;
                split.upperMeanY += y;
            } else if (hueDistance(c.hsvHue(), (upperHue + 180) % 360) <= 12) {
                ++split.lowerPixels;
                split.lowerMeanY += y;
            }
        }
    }
    // A hue with no pixels keeps mean 0 instead of dividing by zero; upright() rejects it on its
    // count anyway.
    if (split.upperPixels)
        split.upperMeanY /= split.upperPixels;
    if (split.lowerPixels)
        split.lowerMeanY /= split.lowerPixels;
    return split;
}

// The colour of the frame at the middle of the object's front face.
QRgb frontCentre(const QImage &frame, const platform::view3d::SceneView &view, const platform::scene::Object3D &object)
{
    // Box point (0, 0, 0.5) is the centre of the +z face, the side facing the viewer.
    return frame.pixel(view.projectBoxPoint(object, QVector3D(0, 0, 0.5f)).toPoint());
}

// Share of the pixels in the object's projected front face that differ from the background.
double coverage(const QImage &frame, const platform::view3d::SceneView &view, const platform::scene::Object3D &object)
{
    // The face's top-left and bottom-right corners are projected. normalized() fixes the rectangle
    // if projection swaps their order.
    const QRect face = QRectF(view.projectBoxPoint(object, QVector3D(-0.5f, 0.5f, 0.5f)),
                              view.projectBoxPoint(object, QVector3D(0.5f, -0.5f, 0.5f)))
                           .normalized()
                           .toAlignedRect()
                           .intersected(frame.rect());
    int covered = 0;
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int x = face.left(); x <= face.right(); ++x)
            covered += (frame.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    // An empty face, for example one wholly off screen, gives 0 instead of dividing by zero.
    return face.isEmpty() ? 0 : double(covered) / (face.width() * face.height());
}

// Captures frames until `accept` takes one, for at most 15 s; returns the last frame.
template <typename Accept> QImage frameWhere(platform::view3d::SceneView &view, Accept accept)
{
    QElapsedTimer clock;
    clock.start();
    QImage frame;
    do {
        frame = view.captureFrame();
    } while (!frame.isNull() && !accept(frame) && clock.elapsed() < 15000);
    return frame;
}

} // namespace

class RenderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        testsupport::startProgram();
        // A still centre: switched off, the turn rests where a run ends, facing the viewer.
        Glintwave1->FloatAnimation1.setEnabled(false);
    }
    void cleanup() { testsupport::endProgram(); }

    void everyShapeShowsItsOwnPictureUpright_data()
    {
        QTest::addColumn<QString>("shapeName");
        QTest::addColumn<int>("pictureNumber");
        // Each row pairs a shape with the number of the default picture on its material.
        // upperHueOfPicture turns that number into the hue to look for.
        QTest::addRow("cube in the centre") << "Cube1" << 1;
        QTest::addRow("sphere") << "Sphere1" << 2;
        QTest::addRow("cone") << "Cone1" << 3;
        QTest::addRow("rounded cube") << "RoundCube1" << 4;
        QTest::addRow("plane") << "Plane1" << 5;
        QTest::addRow("disk") << "Disk1" << 6;
        QTest::addRow("3D text front") << "Text3D1" << 7;
    }
    void everyShapeShowsItsOwnPictureUpright()
    {
        QFETCH(QString, shapeName);
        QFETCH(int, pictureNumber);
        TGlintwave1 &show = *Glintwave1;
        const platform::scene::Object3D *shape = nullptr;
        // Finds the shape by object name. If no candidate matches, shape stays null and the
        // QVERIFY below fails the row.
        for (const platform::scene::Object3D *candidate : {static_cast<platform::scene::Object3D *>(&show.Cube1),
                                                           static_cast<platform::scene::Object3D *>(&show.Sphere1),
                                                           static_cast<platform::scene::Object3D *>(&show.Cone1),
                                                           static_cast<platform::scene::Object3D *>(&show.RoundCube1),
                                                           static_cast<platform::scene::Object3D *>(&show.Plane1),
                                                           static_cast<platform::scene::Object3D *>(&show.Disk1),
                                                           static_cast<platform::scene::Object3D *>(&show.Text3D1)})
            if (candidate->name() == shapeName)
                shape = candidate;
        QVERIFY(shape);

        // Textures arrive a few frames after the window first shows: look until they are there.
        HueSplit split;
        QElapsedTimer clock;
        clock.start();
        // Frames are captured again for up to 15 s until the split is upright. A null frame fails
        // at once.
        do {
            const QImage frame = show.view()->captureFrame();
            QVERIFY2(!frame.isNull(), "no frame was rendered");
            split = hueSplit(frame, *show.view(), *shape, upperHueOfPicture(pictureNumber));
        } while (!split.upright() && clock.elapsed() < 15000);
        QVERIFY2(split.upright(), qPrintable(split.describe()));
    }

    void theDefaultPicturesReachIntoTheFacesCorners()
    {
        TGlintwave1 &show = *Glintwave1;
        // Near each corner of the centre cube's front face: picture 1's upper hue at the top,
        // the opposite hue at the bottom, where a transparent corner would come out black.
        struct Corner
        {
            QVector3D boxPoint;
            int hue;
        };
        // Box points at 0.48 lie just inside the face edges, so they sample the picture near its
        // corners rather than the edge itself.
        const Corner corners[] = {{{-0.48f, 0.48f, 0.5f}, upperHueOfPicture(1)},
                                  {{0.48f, 0.48f, 0.5f}, upperHueOfPicture(1)},
                                  {{-0.48f, -0.48f, 0.5f}, (upperHueOfPicture(1) + 180) % 360},
                                  {{0.48f, -0.48f, 0.5f}, (upperHueOfPicture(1) + 180) % 360}};
        // Returns an empty string when all four corners show the expected hue. Otherwise it
        // describes the first wrong one, for the failure message.
        const auto wrongCorner = [&](const QImage &frame) -> QString {
            for (const Corner &corner : corners) {
                const QPoint at = show.view()->projectBoxPoint(show.Cube1, corner.boxPoint).toPoint();
                const QColor seen = QColor::fromRgb(frame.pixel(at)).toHsv();
                // A value under 0.25 catches the black that a transparent corner would give, even
                // when its hue happens to match.
                if (seen.valueF() < 0.25 || seen.hsvSaturationF() < 0.35 || hueDistance(seen.hsvHue(), corner.hue) > 12)
                    return QStringLiteral("%1 at (%2, %3)").arg(seen.name()).arg(at.x()).arg(at.y());
            }
            return {};
        };
        const QImage frame = frameWhere(*show.view(), [&](const QImage &f) { return wrongCorner(f).isEmpty(); });
        QVERIFY(!frame.isNull());
        QVERIFY2(wrongCorner(frame).isEmpty(), qPrintable(wrongCorner(frame)));

        // Each of the seven default textures must be 640x480 with every pixel fully opaque.
        for (const platform::scene::Material *material :
             {&show.LightMaterialSource1, &show.LightMaterialSource2, &show.LightMaterialSource3,
              &show.LightMaterialSource4, &show.LightMaterialSource5, &show.LightMaterialSource6,
              &show.LightMaterialSource7}) {
            // Converting to ARGB32 makes every scanline a row of QRgb words carrying alpha,
            // whatever the texture's own format.
            const QImage picture = material->texture().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(picture.size(), QSize(640, 480));
            bool opaque = true;
            // The row loop stops at the first row holding a pixel that is not fully opaque.
            for (int y = 0; y < picture.height() && opaque; ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
                opaque = std::all_of(line, line + picture.width(), [](QRgb p) { return qAlpha(p) == 255; });
            }
            QVERIFY2(opaque, qPrintable(material->objectName()));
        }
    }

    void thePlaneShowsItsPictureFromEitherSide_data()
    {
        // Turn about the y axis, in degrees. 180 and 230 face the plane's back toward the viewer.
        QTest::addColumn<float>("turn");
        QTest::addRow("front") << 0.f;
        QTest::addRow("turned a little past the edge") << 120.f;
        QTest::addRow("back") << 180.f;
        QTest::addRow("back, turned the other way") << 230.f;
    }
    void thePlaneShowsItsPictureFromEitherSide()
    {
        QFETCH(float, turn);
        testsupport::Sandbox sandbox;
        TGlintwave1 &show = *Glintwave1;
        show.Plane1DblClick(nullptr);
        show.FloatAnimation1.setEnabled(false);
        show.LoadPicture(testfiles::writePng(sandbox.filePath(QStringLiteral("plain.png")), 0xFF1040E0));
        show.FloatAnimation1.setEnabled(false);
        // With the animation off, this y turn stays as set for every captured frame.
        show.Layer3D3.setRotationAngle(QVector3D(0, turn, 0));
        // For 0x1040E0, blue is largest and red smallest: hue = 60 × (4 + (16 − 64) / 208), about
        // 226 degrees.
        const int pictureHue = QColor(0x10, 0x40, 0xE0).hsvHue();
        // The middle of the plane, a quarter of the way from its centre toward either side edge.
        const auto seen = [&](const QImage &f, float x) {
            return QColor::fromRgb(f.pixel(show.view()->projectBoxPoint(show.Plane1, QVector3D(x, 0, 0)).toPoint()))
                .toHsv();
        };
        // Both quarter points must be within 8 degrees of the picture's hue, with saturation at
        // least 0.6 and value at least 0.2. A dark or missing back side fails this.
        const auto showsPicture = [&](const QImage &f) {
            for (float x : {-0.25f, 0.25f}) {
                const QColor c = seen(f, x);
                if (hueDistance(c.hsvHue(), pictureHue) > 8 || c.hsvSaturationF() < 0.6 || c.valueF() < 0.2)
                    return false;
            }
            return true;
        };
        const QImage frame = frameWhere(*show.view(), showsPicture);
        QVERIFY(!frame.isNull());
        QVERIFY2(showsPicture(frame),
                 qPrintable(seen(frame, -0.25f).name() + QLatin1Char(' ') + seen(frame, 0.25f).name()));
    }

    void theShowKeepsDrawingWhileThePicturePoolIsFull()
    {
        platform::core::WorkerPool &pool = platform::core::WorkerPool::pictures();
        QSemaphore open;
        // Starts threads + 4 jobs that each block on the semaphore. Every worker is busy and four
        // jobs wait in the queue.
        for (int i = 0; i < pool.threads() + 4; ++i)
            pool.start([&open] { open.acquire(); }, nullptr);
        // A frame must still render while no picture worker is free.
        const QImage frame = Glintwave1->view()->captureFrame(testsupport::scaledTimeout(10000));
        // Releases exactly as many permits as jobs, so all of them end. waitForDone makes them
        // finish before the semaphore they reference goes out of scope.
        open.release(pool.threads() + 4);
        pool.waitForDone();
        QVERIFY(!frame.isNull());
    }

    void aLoadedPlainPictureShowsOnTheCentreShape()
    {
        testsupport::Sandbox sandbox;
        TGlintwave1 &show = *Glintwave1;
        show.LoadPicture(testfiles::writePng(sandbox.filePath(QStringLiteral("plain.png")), 0xFF1040E0));
        const QImage frame = frameWhere(*show.view(), [&](const QImage &f) {
            const QColor c = QColor::fromRgb(frontCentre(f, *show.view(), show.Cube1)).toHsv();
            // The frame is accepted once the cube's front centre is within 8 degrees of the loaded
            // blue and clearly saturated.
            return hueDistance(c.hsvHue(), QColor(0x10, 0x40, 0xE0).hsvHue()) <= 8 && c.hsvSaturationF() > 0.6;
        });
        const QColor seen = QColor::fromRgb(frontCentre(frame, *show.view(), show.Cube1));
        QVERIFY2(hueDistance(seen.toHsv().hsvHue(), QColor(0x10, 0x40, 0xE0).hsvHue()) <= 8, qPrintable(seen.name()));
    }

    // The frames right after a texture change show the shape with its old picture or its new one,
    // never the background where it stands; a picture larger than a texture is shown too.
    void aChangedTextureNeverLeavesTheShapeOut_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("the same size") << QSize(640, 480);
        QTest::addRow("smaller") << QSize(64, 48);
        QTest::addRow("larger") << QSize(1600, 1200);
        QTest::addRow("larger than a texture") << QSize(3000, 2000);
    }
    void aChangedTextureNeverLeavesTheShapeOut()
    {
        QFETCH(QSize, size);
        TGlintwave1 &show = *Glintwave1;
        platform::view3d::SceneView &view = *show.view();
        platform::scene::Material &material = *show.Cube1.material();
        // Alpha is masked off so the colour compares with the RGB part of captured pixels.
        const QRgb background = show.Form3D.backgroundColor() & 0xFFFFFF;
        const auto hueAtCentre = [&](const QImage &f) {
            return QColor::fromRgb(frontCentre(f, view, show.Cube1)).toHsv().hsvHue();
        };
        // Waits for picture 1's upper hue at the cube's centre, so each change starts from a cube
        // already showing a picture.
        const QImage first =
            frameWhere(view, [&](const QImage &f) { return hueDistance(hueAtCentre(f), upperHueOfPicture(1)) <= 12; });
        QVERIFY(!first.isNull());

        // Blue, red and green: each hue differs from the one before, so each new texture can be
        // told apart.
        const QRgb colours[] = {0xFF1040E0, 0xFFE02010, 0xFF10C020};
        for (const QRgb colour : colours) {
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(colour);
            material.setTexture(picture);
            const int wanted = QColor(colour).hsvHue();
            // Every frame until the new picture shows, and a few after it.
            int framesWithPicture = 0;
            QElapsedTimer clock;
            clock.start();
            // The loop ends after three frames show the new hue, or after 15 s. Every frame on the
            // way must show some part of the cube rather than the background.
            while (framesWithPicture < 3 && clock.elapsed() < 15000) {
                const QImage frame = view.captureFrame();
                QVERIFY2(!frame.isNull(), "no frame was rendered");
                const QRgb seen = frontCentre(frame, view, show.Cube1);
                QVERIFY2(
                    (seen & 0xFFFFFF) != background,
                    qPrintable(QStringLiteral("the cube is missing after a change to %1").arg(QColor(colour).name())));
                if (hueDistance(hueAtCentre(frame), wanted) <= 8)
                    ++framesWithPicture;
            }
            // Fewer than 3 means the new picture did not show steadily within 15 s.
            QCOMPARE(framesWithPicture, 3);
        }
    }

    void colouredLightsColourALitFace()
    {
        testsupport::Sandbox sandbox;
        TGlintwave1 &show = *Glintwave1;
        // A white picture lets the colour of the light alone decide the face's hue.
        show.LoadPicture(testfiles::writePng(sandbox.filePath(QStringLiteral("plain.png")), 0xFFFFFFFF));
        auto saturation = [&](const QImage &f) {
            return QColor::fromRgb(frontCentre(f, *show.view(), show.Cube1)).toHsv().hsvSaturationF();
        };
        const QImage white = frameWhere(*show.view(), [&](const QImage &f) { return saturation(f) < 0.1; });
        QVERIFY2(saturation(white) < 0.1, "a white picture under white lights should look grey or white");

        // Through the control window, the light is switched to the chosen colour 0xFF2000.
        Control1->RDLIGHT->setChecked(true);
        Control1->ColorBox1->setColor(0xFFFF2000);
        Control1->ColorQuad1Click(nullptr);
        const QImage red = frameWhere(*show.view(), [&](const QImage &f) { return saturation(f) > 0.8; });
        const QColor seen = QColor::fromRgb(frontCentre(red, *show.view(), show.Cube1)).toHsv();
        // For 0xFF2000, red is largest and blue is 0: hue = 60 × 32 / 255, about 7.5, so 8 with 10
        // degrees of tolerance.
        QVERIFY2(seen.hsvSaturationF() > 0.8 && hueDistance(seen.hsvHue(), 8) <= 10, qPrintable(seen.name()));
    }

    void theTextShapeShowsAChangedText()
    {
        TGlintwave1 &show = *Glintwave1;
        show.Text3D1DblClick(nullptr);
        show.FloatAnimation1.setEnabled(false);
        // "ABC" leaves gaps between and inside its letters; "I" stretched to the box fills it.
        const QImage abc =
            frameWhere(*show.view(), [&](const QImage &f) { return coverage(f, *show.view(), show.Text3D1) > 0.2; });
        // "ABC" is measured on a frame where the text first covers more than 0.2 of the face.
        const double abcCoverage = coverage(abc, *show.view(), show.Text3D1);
        show.Edit1->setText(QStringLiteral("I"));
        show.Edit1Change(nullptr);
        const QImage i =
            frameWhere(*show.view(), [&](const QImage &f) { return coverage(f, *show.view(), show.Text3D1) > 0.9; });
        const double iCoverage = coverage(i, *show.view(), show.Text3D1);
        // The upper bound of 0.8 shows the gaps in "ABC". The single stretched "I" must cover more
        // than 0.9 of the face.
        QVERIFY2(abcCoverage > 0.2 && abcCoverage < 0.8, qPrintable(QString::number(abcCoverage)));
        QVERIFY2(iCoverage > 0.9, qPrintable(QString::number(iCoverage)));
    }
};

GLINT_APP_TEST_MAIN(RenderTest)

#include "render_test.moc"
