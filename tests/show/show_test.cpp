// The show window's behaviour: centre placement, picture loading, the slideshow tick, colours
// and the 3D text.
#include "platform/core/workerpool.h"
#include "platform/scene/animationclock.h"
#include "platform/view3d/sceneview.h"
#include "platform/view3d/viewcoordinates.h"
#include "show/glintwave1.h"
#include "tests/support/apptestmain.h"
#include "tests/support/recordingseams.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsupport.h"
#include "tools/control1.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

#include <sys/stat.h>

namespace {

using platform::scene::Material;
using platform::scene::Shape;

// Returns the global Glintwave1 window without a null check, so it may only be called between
// init's startProgram and cleanup's endProgram, while that object exists.
TGlintwave1 &show()
{
    return *Glintwave1;
}

// Searches the show window's shape table for the entry whose shape has this name. qFatal aborts
// the whole test binary, not just the current case, so a misspelled row name stops every later
// test too.
Shape &shapeNamed(const QString &name)
{
    for (const TGlintwave1::ShapeEntry &entry : show().shapeTable())
        if (entry.shape->name() == name)
            return *entry.shape;
    qFatal("no shape %s", qPrintable(name));
}

// Calls the shape's double-click handler directly, with no mouse event and no picking by the view.
// Tests that use it check the placement logic alone; the "real double-click" tests below cover the
// path through the view.
void doubleClick(const QString &name)
{
    Shape &shape = shapeNamed(name);
    // onDblClick() returns a callable, and the second pair of parentheses invokes it with no
    // arguments.
    shape.onDblClick()();
}

// A photo-like JPEG whose data stops halfway: libjpeg fills the rest with grey and only warns.
QByteArray jpegCutShort()
{
    // Fills a gradient so the encoder has varied data to compress. For example, pixel (10, 20)
    // gets rgb(40, 100, 200). The largest values, 63*4 = 252 and 47*5 = 235, stay within 0..255.
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(picture);
    // Keeps the first half of the encoded bytes, rounding down for an odd length, so the header is
    // intact and the scan data ends early.
    return data.left(data.size() / 2);
}

QRgb textureColour(const Material &material)
{
    // Samples only the centre pixel of the texture, for example (32, 24) for a 64x48 texture. The
    // tests write single-colour pictures, so one pixel stands for the whole texture.
    return material.texture().pixel(material.texture().width() / 2, material.texture().height() / 2);
}

// The native window that the X server shows at `point` of `window`'s client area: the deepest
// mapped window there, as a click would find it.
WId nativeWindowAt(const QWidget &window, QPoint point)
{
    // Off X11 (for example offscreen or Wayland) there is no connection to query, and 0 is
    // returned; callers must skip rather than compare against it.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return 0;
    xcb_connection_t *connection = x11->connection();
    const auto top = xcb_window_t(window.winId());
    xcb_window_t found = top;
    // Descends the window tree one level per round. Each round translates the point from the top
    // window into `found` and asks which child of `found` contains it. The point stays in the top
    // window's coordinates throughout, because the server does the translation each time.
    for (;;) {
        const auto cookie = xcb_translate_coordinates(connection, top, found, qint16(point.x()), qint16(point.y()));
        // A null reply (a failed request) is treated like "no child", so the walk stops at the
        // deepest window reached so far instead of looping.
        xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(connection, cookie, nullptr);
        const xcb_window_t child = reply ? reply->child : xcb_window_t(XCB_NONE);
        // xcb replies are allocated with malloc and belong to the caller, hence std::free; freeing
        // null is harmless.
        std::free(reply);
        if (child == XCB_NONE)
            return found;
        found = child;
    }
}

// Whether the ray through `pixel` passes through `shape`'s box, empty corners and all.
bool boxInFrontOf(const platform::view3d::SceneView &view, const Shape &shape, QPoint pixel)
{
    // The inverse of projection times view maps normalized device coordinates back to world space.
    const QMatrix4x4 toWorld = (view.projectionMatrix() * view.viewMatrix()).inverted();
    // Maps the pixel column onto -1..1. For example, x = 600 in an 800-wide view gives 2*600/800 -
    // 1 = 0.5.
    const float x = 2.0f * float(pixel.x()) / float(view.width()) - 1;
    // Pixel rows grow downward while device y grows upward, hence 1 minus. For example, y = 150 in
    // a 600-high view gives 1 - 0.5 = 0.5.
    const float y = 1 - 2.0f * float(pixel.y()) / float(view.height());
    // Into the shape's own box space, where the checks below treat the box as spanning -0.5..0.5
    // on each axis.
    const QMatrix4x4 toBox = platform::view3d::worldBoxMatrix(shape).inverted();
    // The point on the near plane (device z = -1) becomes the segment's start.
    const QVector3D origin = toBox.map(toWorld.map(QVector3D(x, y, -1)));
    // The far-plane point minus the start gives a direction whose parameter runs from 0 at the
    // near plane to 1 at the far plane.
    const QVector3D direction = toBox.map(toWorld.map(QVector3D(x, y, 1))) - origin;
    // Slab intersection over the segment: starting at 0..1 means hits behind the near plane or
    // beyond the far plane are not counted.
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to this pair of faces can only meet the box if its start already lies
        // between them.
        if (qFuzzyIsNull(direction[axis])) {
            if (std::abs(origin[axis]) > 0.5f)
                return false;
            continue;
        }
        // Parameters where the segment crosses the two faces on this axis. For example, origin 2
        // and direction -4 give a = 0.625 and b = 0.375, so enter becomes 0.375 and leave becomes
        // 0.625.
        const float a = (-0.5f - origin[axis]) / direction[axis];
        const float b = (0.5f - origin[axis]) / direction[axis];
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    // A non-empty overlap of all three slabs means the segment crosses the box. The shape's real
    // surface is never consulted, which is why empty corners count.
    return enter <= leave;
}

// A file dialog that hands back the given files at once.
class ChosenFiles final : public platform::core::FileDialog
{
public:
    // Registers itself as the dialog for as long as the object lives; the destructor unregisters
    // with nullptr. The object must therefore stay in scope across the call that opens the dialog.
    explicit ChosenFiles(QStringList files) : m_files(std::move(files)) { install(this); }
    ~ChosenFiles() override { install(nullptr); }
    // Ignores every argument and returns the same list on each call, so any number of dialog
    // openings get these files.
    std::optional<QStringList> choose(const QString &, const QString &, int, bool) override { return m_files; }

private:
    QStringList m_files;
};

} // namespace

class ShowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test: the animation clock no longer advances by itself for the whole
    // run.
    void initTestCase() { platform::scene::AnimationClock::instance().setAutoRun(false); }
    void init()
    {
        // Each test gets a freshly started program, and cleanup ends it, so state set by one test
        // (flags, held sizes, picture lists) does not reach the next.
        testsupport::startProgram();
        // The tests tick the timers themselves.
        show().Timer1.setEnabled(false);
        show().Timer2.setEnabled(false);
    }
    void cleanup() { testsupport::endProgram(); }

    // shapeNumber is the value SHAPE_FLG must take for that shape; the rows run 0..6 in table
    // order.
    void doubleClickPutsTheShapeIntoTheCentre_data()
    {
        QTest::addColumn<QString>("shapeName");
        QTest::addColumn<int>("shapeNumber");
        QTest::addColumn<float>("depth");
        QTest::addColumn<float>("height");
        QTest::addColumn<float>("width");
        // The held sizes are 10 each; the disk keeps its height and the plane its depth at 0.001.
        QTest::addRow("cube") << "Cube1" << 0 << 10.f << 10.f << 10.f;
        QTest::addRow("sphere") << "Sphere1" << 1 << 10.f << 10.f << 10.f;
        QTest::addRow("cone") << "Cone1" << 2 << 10.f << 10.f << 10.f;
        QTest::addRow("rounded cube") << "RoundCube1" << 3 << 10.f << 10.f << 10.f;
        QTest::addRow("disk") << "Disk1" << 4 << 10.f << 0.001f << 10.f;
        QTest::addRow("3D text") << "Text3D1" << 5 << 10.f << 10.f << 10.f;
        QTest::addRow("plane") << "Plane1" << 6 << 0.001f << 10.f << 10.f;
    }
    void doubleClickPutsTheShapeIntoTheCentre()
    {
        QFETCH(QString, shapeName);
        QFETCH(int, shapeNumber);
        QFETCH(float, depth);
        QFETCH(float, height);
        QFETCH(float, width);
        doubleClick(shapeName);
        Shape &shape = shapeNamed(shapeName);
        // Placing the shape moves it under Layer3D3 as that layer's last child.
        QCOMPARE(shape.parent(), &show().Layer3D3);
        QCOMPARE(show().Layer3D3.child(show().Layer3D3.childrenCount() - 1), &shape);
        QCOMPARE(shape.tag(), 1);
        // SHAPE_FLG records which shape now sits in the centre.
        QCOMPARE(show().SHAPE_FLG, shapeNumber);
        QCOMPARE(shape.depth(), depth);
        QCOMPARE(shape.height(), height);
        QCOMPARE(shape.width(), width);
        QCOMPARE(shape.position(), QVector3D(0, 0, 2.5f));
        // The bars got the shape's sizes, clamped to their minimum 0.01, and moved no held size.
        QCOMPARE(Control1->TrackBar1->value(), std::max(depth, 0.01f));
        QCOMPARE(Control1->TrackBar2->value(), std::max(height, 0.01f));
        QCOMPARE(Control1->TrackBar3->value(), std::max(width, 0.01f));
        // The bars being written during placement must not feed back into the held sizes: they
        // stay at 10, and SKIP_FLG is clear again afterwards.
        QCOMPARE(show().HLDDEPTH, 10.0f);
        QCOMPARE(show().HLDHEIGHT, 10.0f);
        QCOMPARE(show().SKIP_FLG, false);
        // Everything else stands in the row, 1 x 1 x 1 apart from the flat sizes, with tag 0.
        int inCentre = 0;
        for (const TGlintwave1::ShapeEntry &entry : show().shapeTable()) {
            Shape *other = entry.shape;
            if (other->tag() == 1)
                ++inCentre;
            if (other == &shape)
                continue;
            QCOMPARE(other->parent(), &show().Form3D);
            QCOMPARE(other->position().y(), 8.33f);
            QCOMPARE(other->width(), 1.0f);
        }
        QCOMPARE(inCentre, 1);
    }

    // The same placement, reached through a real mouse double-click that the view must pick from
    // the drawn scene.
    void aRealDoubleClickOnAShapePutsItIntoTheCentre_data()
    {
        QTest::addColumn<QString>("shapeName");
        QTest::addColumn<int>("shapeNumber");
        QTest::addRow("sphere") << "Sphere1" << 1;
        QTest::addRow("plane") << "Plane1" << 6;
        QTest::addRow("3D text") << "Text3D1" << 5;
    }
    void aRealDoubleClickOnAShapePutsItIntoTheCentre()
    {
        QFETCH(QString, shapeName);
        QFETCH(int, shapeNumber);
        platform::view3d::SceneView &view = *show().view();
        // Waits until the render window is exposed, so projections and picking work on a real
        // drawn frame.
        QVERIFY(QTest::qWaitForWindowExposed(view.renderWindow()));
        // Projects the centre of the shape's box, point (0, 0, 0), to a pixel in the view.
        const QPoint target = view.projectBoxPoint(shapeNamed(shapeName), QVector3D(0, 0, 0)).toPoint();
        QTest::mouseDClick(view.renderWindow(), Qt::LeftButton, {}, target);
        QCOMPARE(show().SHAPE_FLG, shapeNumber);
        QCOMPARE(shapeNamed(shapeName).parent(), &show().Layer3D3);
        // A double-click on the empty background places nothing.
        QTest::mouseDClick(view.renderWindow(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(show().SHAPE_FLG, shapeNumber);
    }

    void aDoubleClickPicksTheShapeDrawnUnderThePointer_data()
    {
        // turn is Layer3D3's rotation about Y in degrees, and boxPoint is a point in the row
        // shape's box space that is aimed at.
        QTest::addColumn<float>("turn");
        QTest::addColumn<QString>("rowShape");
        QTest::addColumn<QVector3D>("boxPoint");
        QTest::addColumn<int>("shapeNumber");
        // Turned so, the sphere's box swings an empty corner in front of the row shape.
        QTest::addRow("rounded cube behind a corner") << 145.f << "RoundCube1" << QVector3D(0.3f, 0, 0.5f) << 3;
        QTest::addRow("rounded cube behind the other corner")
            << 215.f << "RoundCube1" << QVector3D(-0.3f, 0, 0.5f) << 3;
        QTest::addRow("plane behind a corner") << 130.f << "Plane1" << QVector3D(0, 0.3f, 0) << 6;
    }
    void aDoubleClickPicksTheShapeDrawnUnderThePointer()
    {
        QFETCH(float, turn);
        QFETCH(QString, rowShape);
        QFETCH(QVector3D, boxPoint);
        QFETCH(int, shapeNumber);
        platform::view3d::SceneView &view = *show().view();
        QVERIFY(QTest::qWaitForWindowExposed(view.renderWindow()));
        // Puts the sphere in the centre through its handler; the nullptr stands for the sender.
        show().Sphere1DblClick(nullptr);
        // The animation is turned off before the layer is turned, so the checks below run against
        // a fixed turn.
        show().FloatAnimation1.setEnabled(false);
        show().Layer3D3.setRotationAngle(QVector3D(0, turn, 0));

        const QPoint target = view.projectBoxPoint(shapeNamed(rowShape), boxPoint).toPoint();
        // Confirms the setup really places the sphere's box over the target pixel. Without this, a
        // pass on the next line could come from geometry that never tested the corner case.
        QVERIFY2(boxInFrontOf(view, show().Sphere1, target), "the sphere's box should cover the row shape here");
        // Picking goes by the drawn shape, not by its box, so the row shape behind the sphere's
        // empty corner is found.
        QCOMPARE(view.shapeAt(target), &shapeNamed(rowShape));
        // The sphere itself is still picked where it is drawn.
        QCOMPARE(view.shapeAt(view.projectBoxPoint(show().Sphere1, QVector3D(0, 0, 0)).toPoint()), &show().Sphere1);

        // A real double-click there must place the row shape, not the sphere.
        QTest::mouseDClick(view.renderWindow(), Qt::LeftButton, {}, target);
        QCOMPARE(show().SHAPE_FLG, shapeNumber);
        QCOMPARE(shapeNamed(rowShape).parent(), &show().Layer3D3);
    }

    void theShapeLeavingTheCentreGoesBackToItsRowPlace()
    {
        doubleClick(QStringLiteral("Sphere1"));
        doubleClick(QStringLiteral("Text3D1"));
        // When the text takes the centre, the sphere returns to the row at (-6.52, 8.33, 0) with
        // depth 1 and tag 0.
        QCOMPARE(show().Sphere1.parent(), &show().Form3D);
        QCOMPARE(show().Sphere1.position(), QVector3D(-6.52f, 8.33f, 0));
        QCOMPARE(show().Sphere1.depth(), 1.0f);
        QCOMPARE(show().Sphere1.tag(), 0);
        // Its design depth of 0.3 never comes back to the 3D text.
        doubleClick(QStringLiteral("Cube1"));
        QCOMPARE(show().Text3D1.depth(), 1.0f);
    }

    void centreChildOrderBeforeAndAfterTheLayersFirstDraw()
    {
        // The layer has drawn by now: style object, animation, shape.
        QVERIFY(testsupport::waitUntil([] { return show().Layer3D3.hasBeenDrawn(); }));
        // Three children, in the order given by the comment above: an unnamed first child,
        // FloatAnimation1, then Cube1 as the centre shape.
        QCOMPARE(show().Layer3D3.childrenCount(), 3);
        QVERIFY(show().Layer3D3.child(0)->name().isEmpty());
        QCOMPARE(show().Layer3D3.child(1), &show().FloatAnimation1);
        QCOMPARE(show().Layer3D3.child(2), &show().Cube1);
        // Double-clicking the centre shape again leaves it where it was.
        doubleClick(QStringLiteral("Cube1"));
        QCOMPARE(show().Layer3D3.child(2), &show().Cube1);
        QCOMPARE(show().Layer3D3.childrenCount(), 3);
    }

    // Checks that ReSetParents sends the centre shape back to Form3D, leaves SHAPE_FLG untouched
    // and re-enables the animation that was switched off here.
    void resettingParentsLeavesTheCentreEmptyAndStartsTheAnimation()
    {
        show().FloatAnimation1.setEnabled(false);
        show().SHAPE_FLG = 3;
        show().ReSetParents();
        QCOMPARE(show().Cube1.parent(), &show().Form3D);
        QCOMPARE(show().SHAPE_FLG, 3);
        QVERIFY(show().FloatAnimation1.enabled());
    }

    void trackBarWritesDuringPlacementChangeNothing()
    {
        // A caller that set the flag itself finds it cleared after the placement.
        show().SKIP_FLG = true;
        // Placing the disk writes its 0.001 height to a bar; HLDHEIGHT staying at 10 shows that
        // write was skipped, and the flag ends up cleared.
        doubleClick(QStringLiteral("Disk1"));
        QCOMPARE(show().SKIP_FLG, false);
        QCOMPARE(show().HLDHEIGHT, 10.0f);
        QCOMPARE(show().Disk1.height(), 0.001f);
    }

    // Rows give 1-based positions of the last occurrence, or -1 when absent. For example, in
    // "a/b/c.png" the slashes sit at 0-based 1 and 3, so the answer is 4; matching is
    // case-sensitive, so "ABC" has no 'b'.
    void inStrRev_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("character");
        QTest::addColumn<int>("position");
        QTest::addRow("photo.jpg") << "photo.jpg" << QChar(u'.') << 6;
        QTest::addRow("a.b.c") << "a.b.c" << QChar(u'.') << 4;
        QTest::addRow(".abc") << ".abc" << QChar(u'.') << 1;
        QTest::addRow("abc.") << "abc." << QChar(u'.') << 4;
        QTest::addRow("no dot") << "abc" << QChar(u'.') << -1;
        QTest::addRow("empty") << "" << QChar(u'.') << -1;
        QTest::addRow("case counts") << "ABC" << QChar(u'b') << -1;
        QTest::addRow("slash") << "a/b/c.png" << QChar(u'/') << 4;
    }
    void inStrRev()
    {
        QFETCH(QString, text);
        QFETCH(QChar, character);
        QFETCH(int, position);
        QCOMPARE(show().InStrRev(text, character), position);
    }

    void loadingGoesOntoTheCentreShapesMaterial_data()
    {
        // changedMaterials lists the only material that should turn green after loading with that
        // shape in the centre.
        QTest::addColumn<QString>("centre");
        QTest::addColumn<QStringList>("changedMaterials");
        // The 3D text's back uses the cone's material and its shaft the sphere's.
        QTest::addRow("cube") << "Cube1" << QStringList{"LightMaterialSource1"};
        QTest::addRow("sphere, also the text's shaft") << "Sphere1" << QStringList{"LightMaterialSource2"};
        QTest::addRow("cone, also the text's back") << "Cone1" << QStringList{"LightMaterialSource3"};
        QTest::addRow("rounded cube") << "RoundCube1" << QStringList{"LightMaterialSource4"};
        QTest::addRow("plane") << "Plane1" << QStringList{"LightMaterialSource5"};
        QTest::addRow("disk") << "Disk1" << QStringList{"LightMaterialSource6"};
        QTest::addRow("3D text, its front only") << "Text3D1" << QStringList{"LightMaterialSource7"};
    }
    void loadingGoesOntoTheCentreShapesMaterial()
    {
        QFETCH(QString, centre);
        QFETCH(QStringList, changedMaterials);
        // Sandbox gives a scratch directory for the written files that lives only as long as this
        // scope.
        testsupport::Sandbox sandbox;
        // writePng returns the path it wrote, filled with the given ARGB colour, here opaque
        // green.
        const QString path = testfiles::writePng(sandbox.filePath(QStringLiteral("green.png")), 0xFF00FF00);
        doubleClick(centre);
        // Set after the placement, so a width of 7 later can only come from the load putting the
        // centre shape in again.
        show().HLDWIDTH = 7;
        show().LoadPicture(path);
        for (Material *material :
             {&show().LightMaterialSource1, &show().LightMaterialSource2, &show().LightMaterialSource3,
              &show().LightMaterialSource4, &show().LightMaterialSource5, &show().LightMaterialSource6,
              &show().LightMaterialSource7}) {
            // Every one of the seven materials is checked: listed ones must be green, all others
            // must not be.
            const bool changed = changedMaterials.contains(material->objectName());
            QCOMPARE(textureColour(*material) == 0xFF00FF00, changed);
        }
        // The centre shape was put into the centre again, with the held sizes of now.
        QCOMPARE(shapeNamed(centre).width(), 7.0f);
        QCOMPARE(shapeNamed(centre).tag(), 1);
        QCOMPARE(Control1->TrackBar3->value(), 7.0f);
    }

    void aFailedLoadChangesNothing_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        // A missing file has empty content, so the branch below never creates it.
        QTest::addRow("missing file") << "missing.png" << QByteArray();
        // An empty file name leaves path empty, so LoadPicture receives an empty path.
        QTest::addRow("empty path") << "" << QByteArray();
        QTest::addRow("not a picture") << "notes.jpg" << QByteArray("these are words, not pixels");
        // The explicit length keeps the embedded zero bytes; without it QByteArray would stop at
        // the first zero. The 53 below has the same purpose.
        QTest::addRow("truncated PNG") << "cut.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::addRow("truncated JPEG") << "cut.jpg" << jpegCutShort();
        // A text chunk that declares 2 GiB in a file of a few dozen bytes.
        QTest::addRow("PNG chunk bomb") << "bomb.png"
                                        << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x02\0\0\0"
                                                      "\x90\x77\x53\xde\x7f\xff\xff\xf0tEXtComment\0AAAA",
                                                      53);
    }
    void aFailedLoadChangesNothing()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        testsupport::Sandbox sandbox;
        QString path;
        // Only named rows get a path, and only rows with content get a file on disk.
        if (!fileName.isEmpty()) {
            path = sandbox.filePath(fileName);
            if (!content.isEmpty()) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(content);
            }
        }
        doubleClick(QStringLiteral("Sphere1"));
        // Captured after the sphere is placed, so any change must come from the load itself.
        const QImage before = show().LightMaterialSource2.texture();
        // Had the failed load re-placed the centre, the sphere would take this width of 4; width
        // 10 proves it did not.
        show().HLDWIDTH = 4;
        show().LoadPicture(path);
        QCOMPARE(show().LightMaterialSource2.texture(), before);
        // The centre was not put in again: it keeps the size it had.
        QCOMPARE(show().Sphere1.width(), 10.0f);
        QCOMPARE(Control1->TrackBar3->value(), 10.0f);
        QCOMPARE(show().SHAPE_FLG, 1);
    }

    // Opening a pipe for reading waits for a writer: the load must fail at once instead.
    void aNamedPipeIsAFailedLoad()
    {
        testsupport::Sandbox sandbox;
        const QString path = sandbox.filePath(QStringLiteral("pipe.jpg"));
        // mkfifo returns 0 on success; the FIFO is readable and writable by the owner only.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        doubleClick(QStringLiteral("Cone1"));
        const QImage before = show().LightMaterialSource3.texture();
        // No writer ever opens the pipe in this test, so a blocking open would hang the test here
        // rather than fail.
        show().LoadPicture(path);
        QCOMPARE(show().LightMaterialSource3.texture(), before);
        QCOMPARE(show().SHAPE_FLG, 2);
    }

    void loadingWithoutACentreShapeOrWithAnOddNumber()
    {
        testsupport::Sandbox sandbox;
        const QString path = testfiles::writePng(sandbox.filePath(QStringLiteral("blue.png")), 0xFF0000FF);
        // An unknown shape number loads nothing but still puts the centre shape in again.
        show().SHAPE_FLG = 9;
        const QImage cube = show().LightMaterialSource1.texture();
        show().HLDWIDTH = 6;
        show().LoadPicture(path);
        // Shape number 9 is unknown: material 1 keeps its texture, yet the cube is placed with the
        // new held width 6 and SHAPE_FLG becomes 0.
        QCOMPARE(show().LightMaterialSource1.texture(), cube);
        QCOMPARE(show().Cube1.width(), 6.0f);
        QCOMPARE(show().SHAPE_FLG, 0);
        // With no shape in the centre the picture loads and every shape stays in the row.
        show().ReSetParents();
        show().LoadPicture(path);
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFF0000FF));
        QCOMPARE(show().Cube1.parent(), &show().Form3D);
    }

    void aLargePictureIsDecodedToTheScreensLargestSide_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addRow("small window") << QSize(400, 300);
        QTest::addRow("wide window") << QSize(900, 600);
        QTest::addRow("tall window") << QSize(500, 800);
    }
    void aLargePictureIsDecodedToTheScreensLargestSide()
    {
        QFETCH(QSize, window);
        testsupport::Sandbox sandbox;
        // Aspect ratio 4:1, so the decoded texture keeps a quarter of its width as height.
        QImage big(4000, 1000, QImage::Format_RGB32);
        big.fill(Qt::red);
        const QString path = sandbox.filePath(QStringLiteral("wide.jpg"));
        // QImage picks the JPEG format from the ".jpg" suffix.
        QVERIFY(big.save(path));
        show().resize(window);
        // Verifies the resize took effect, so each row really loads under a different window size.
        QCOMPARE(show().size(), window);
        show().LoadPicture(path);
        // Whatever the window's size now, enlarging it later shows (and Send sends) the picture as
        // large as the screen can show it, up to a texture's largest side.
        const QSize screen = show().screen()->size();
        // The side is the screen's larger dimension, capped at 2048. For example, 1920x1080 gives
        // 1920 and a 1920x480 texture; 2560x1440 gives 2048 and 2048x512.
        const int side = std::min(std::max(screen.width(), screen.height()), 2048);
        const QSize texture(side, side / 4);
        QCOMPARE(show().LightMaterialSource1.texture().size(), texture);
    }

    void aSlideshowTickPutsOnThePicturePreparedBeforeIt()
    {
        testsupport::Sandbox sandbox;
        show().PICTURE_ARR[0] = testfiles::writePng(sandbox.filePath(QStringLiteral("red.png")), 0xFFFF0000);
        show().PICTURE_ARR[1] = testfiles::writePng(sandbox.filePath(QStringLiteral("green.png")), 0xFF00FF00);
        // PICTURE_CTN is how many slots of PICTURE_ARR are in use, and CURPATH_CTN is the slot the
        // next tick shows.
        show().PICTURE_CTN = 2;
        show().CURPATH_CTN = 0;
        const QImage before = show().LightMaterialSource1.texture();
        // Starts decoding slot 0 on the picture worker pool; waitForDone blocks until that decode
        // has finished.
        show().prepareNextPicture();
        platform::core::WorkerPool::pictures().waitForDone();
        // Decoded, but the texture changes only at the tick.
        QCOMPARE(show().LightMaterialSource1.texture(), before);
        // The tick puts on what was decoded ahead, without reading the file again.
        QVERIFY(QFile::remove(show().PICTURE_ARR[0]));
        show().Timer1.fire();
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFFFF0000));
        QCOMPARE(show().CURRENT_PATH, show().PICTURE_ARR[0]);

        // The tick prepared the next one: it too is on only from its own tick.
        platform::core::WorkerPool::pictures().waitForDone();
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFFFF0000));
        QVERIFY(QFile::remove(show().PICTURE_ARR[1]));
        show().Timer1.fire();
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFF00FF00));
        // CURPATH_CTN ends one past the last shown slot: it started at 0, and two ticks showed
        // slots 0 and 1.
        QCOMPARE(show().CURPATH_CTN, 2);
        QCOMPARE(show().SKIP_FLG, false);
    }

    void theTickAfterTheLastPictureShowsTheFirstPreparedAhead()
    {
        testsupport::Sandbox sandbox;
        show().PICTURE_ARR[0] = testfiles::writePng(sandbox.filePath(QStringLiteral("red.png")), 0xFFFF0000);
        show().PICTURE_ARR[1] = testfiles::writePng(sandbox.filePath(QStringLiteral("green.png")), 0xFF00FF00);
        show().PICTURE_CTN = 2;
        // Starting at slot 1, the first tick shows green and moves the counter past the end; the
        // next tick wraps to slot 0 and leaves the counter at 1.
        show().CURPATH_CTN = 1;
        show().Timer1.fire();
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFF00FF00));
        // The slideshow wraps to its first picture, which the last tick prepared.
        platform::core::WorkerPool::pictures().waitForDone();
        QVERIFY(QFile::remove(show().PICTURE_ARR[0]));
        show().Timer1.fire();
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFFFF0000));
        QCOMPARE(show().CURPATH_CTN, 1);
    }

    void aTickWhosePreparedDecodeFailedReadsTheFileAgain()
    {
        testsupport::Sandbox sandbox;
        show().PICTURE_ARR[0] = sandbox.filePath(QStringLiteral("late.png"));
        show().PICTURE_ARR[1] = testfiles::writePng(sandbox.filePath(QStringLiteral("green.png")), 0xFF00FF00);
        show().PICTURE_CTN = 2;
        show().CURPATH_CTN = 0;
        QFile unfinished(show().PICTURE_ARR[0]);
        // Writes plain text so that the decode prepared ahead fails.
        QVERIFY(unfinished.open(QIODevice::WriteOnly) && unfinished.write("not yet a picture") > 0);
        unfinished.close();
        show().prepareNextPicture();
        // Failed on the worker; the tick learns it only inside its wait.
        platform::core::WorkerPool::pictures().waitForDone();
        QVERIFY(QFile::remove(show().PICTURE_ARR[0]));
        // The file is replaced with a red picture after that failure; red on screen proves the
        // tick read the file again.
        testfiles::writePng(show().PICTURE_ARR[0], 0xFFFF0000);
        show().Timer1.fire();
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFFFF0000));
    }

    void aTickWithAnotherListThanPreparedDecodesItsOwnPicture()
    {
        testsupport::Sandbox sandbox;
        show().PICTURE_ARR[0] = testfiles::writePng(sandbox.filePath(QStringLiteral("red.png")), 0xFFFF0000);
        show().PICTURE_ARR[1] = testfiles::writePng(sandbox.filePath(QStringLiteral("green.png")), 0xFF00FF00);
        show().PICTURE_CTN = 2;
        show().CURPATH_CTN = 0;
        // Prepares slot 0 (red). Replacing slot 0's path with another file afterwards means the
        // prepared decode no longer matches the list.
        show().prepareNextPicture();
        // A new list after the decode: its first picture is shown, not the prepared one.
        show().PICTURE_ARR[0] = testfiles::writePng(sandbox.filePath(QStringLiteral("blue.png")), 0xFF0000FF);
        const QImage before = show().LightMaterialSource1.texture();
        QImage duringDecode;
        {
            // Decoded on the picture pool while the tick waits; the texture changes after it.
            testsupport::HeldWorkers held([&] { duringDecode = show().LightMaterialSource1.texture(); });
            show().Timer1.fire();
            QVERIFY(held.ran());
        }
        // The snapshot taken from inside the wait equals the old texture, so the texture is
        // swapped only after the decode, not during it.
        QCOMPARE(duringDecode, before);
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFF0000FF));
    }

    void aDoubleClickOnTheViewWhileAPictureDecodesIsDropped()
    {
        testsupport::Sandbox sandbox;
        const QString path = testfiles::writePng(sandbox.filePath(QStringLiteral("opened.png")), 0xFF0000FF);
        platform::view3d::SceneView &view = *show().view();
        QVERIFY(QTest::qWaitForWindowExposed(view.renderWindow()));
        // The sphere's box centre on screen, reused for both double-clicks.
        const QPoint sphere = view.projectBoxPoint(show().Sphere1, QVector3D(0, 0, 0)).toPoint();
        {
            // The callback double-clicks the sphere while LoadPicture is waiting on its decode.
            testsupport::HeldWorkers held([&] { QTest::mouseDClick(view.renderWindow(), Qt::LeftButton, {}, sphere); });
            show().LoadPicture(path);
            QVERIFY(held.ran());
        }
        // The cube stays in the centre and takes the picture.
        QCOMPARE(show().SHAPE_FLG, 0);
        QCOMPARE(show().Sphere1.parent(), &show().Form3D);
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFF0000FF));
        // Once the wait is over the view takes double-clicks again.
        QTest::mouseDClick(view.renderWindow(), Qt::LeftButton, {}, sphere);
        // The same click outside the wait places the sphere, number 1.
        QCOMPARE(show().SHAPE_FLG, 1);
    }

    void aPicturePutOnWhileALoadDecodesStaysOn()
    {
        testsupport::Sandbox sandbox;
        const QString opened = testfiles::writePng(sandbox.filePath(QStringLiteral("opened.png")), 0xFF0000FF);
        show().PICTURE_ARR[0] = testfiles::writePng(sandbox.filePath(QStringLiteral("tick.png")), 0xFFFF0000);
        // Both slots point at the same red file, so whichever slot the tick shows, the result is
        // red.
        show().PICTURE_ARR[1] = show().PICTURE_ARR[0];
        show().PICTURE_CTN = 2;
        show().CURPATH_CTN = 0;
        // Lets the check below see that the load still re-placed the cube with width 7 even though
        // its picture lost.
        show().HLDWIDTH = 7;
        {
            // The slideshow ticks while the opened picture decodes: the tick's picture came later.
            testsupport::HeldWorkers held([] { show().Timer1.fire(); });
            show().LoadPicture(opened);
            QVERIFY(held.ran());
        }
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFFFF0000));
        // The rest of the load still ran: the centre was put in again with the held sizes.
        QCOMPARE(show().Cube1.width(), 7.0f);
        QCOMPARE(show().SHAPE_FLG, 0);

        // Without a tick meanwhile the opened picture goes on.
        show().LoadPicture(opened);
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFF0000FF));
    }

    void aPictureIsTurnedAsItsExifDataSays()
    {
        testsupport::Sandbox sandbox;
        // Stored 40 wide and 20 high, left half red; the camera held it turned a quarter.
        QImage stored(40, 20, QImage::Format_RGB32);
        stored.fill(Qt::blue);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                stored.setPixel(x, y, qRgb(255, 0, 0));
        const QString path = sandbox.filePath(QStringLiteral("turned.jpg"));
        QImageWriter writer(path);
        // Stores the quarter turn as orientation data instead of rotating the pixels.
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(stored));
        show().LoadPicture(path);
        const QImage shown = show().LightMaterialSource1.texture();
        // Width and height swap once the orientation is applied: 20x40.
        QCOMPARE(shown.size(), QSize(20, 40));
        // A quarter turn clockwise puts the stored left half on top.
        QVERIFY(qRed(shown.pixel(10, 5)) > 200 && qBlue(shown.pixel(10, 5)) < 60);
        QVERIFY(qBlue(shown.pixel(10, 35)) > 200 && qRed(shown.pixel(10, 35)) < 60);
    }

    void slideshowCyclesAndTakesANewListAtItsNextTick()
    {
        testsupport::Sandbox sandbox;
        const QRgb colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};
        for (int i = 0; i < 5; ++i)
            show().PICTURE_ARR[size_t(i)] =
                testfiles::writePng(sandbox.filePath(QStringLiteral("p%1.png").arg(i)), colours[i]);
        show().PICTURE_CTN = 5;
        QList<QRgb> shown;
        // Seven ticks over five pictures wrap once, showing slots 0..4 and then 0 and 1.
        for (int tick = 0; tick < 7; ++tick) {
            show().Timer1.fire();
            shown << textureColour(show().LightMaterialSource1);
        }
        QCOMPARE(shown,
                 (QList<QRgb>{colours[0], colours[1], colours[2], colours[3], colours[4], colours[0], colours[1]}));
        QCOMPARE(show().CURRENT_PATH, show().PICTURE_ARR[1]);
        QCOMPARE(show().SKIP_FLG, false);

        // A list of three replaces it: slots 3 and 4 keep their old paths but are never shown.
        show().PICTURE_CTN = 3;
        show().CURPATH_CTN = 0;
        shown.clear();
        // With PICTURE_CTN at 3 and the counter reset to 0, four ticks show slots 0, 1, 2 and then
        // 0 again.
        for (int tick = 0; tick < 4; ++tick) {
            show().Timer1.fire();
            shown << textureColour(show().LightMaterialSource1);
        }
        QCOMPARE(shown, (QList<QRgb>{colours[0], colours[1], colours[2], colours[0]}));
    }

    void slideshowOfOnePictureShowsNothingAndAMissingPictureKeepsThePreviousOne()
    {
        testsupport::Sandbox sandbox;
        show().PICTURE_ARR[0] = testfiles::writePng(sandbox.filePath(QStringLiteral("red.png")), 0xFFFF0000);
        show().PICTURE_CTN = 1;
        const QImage before = show().LightMaterialSource1.texture();
        // With a single picture the tick changes nothing and records no current path.
        show().Timer1.fire();
        QCOMPARE(show().LightMaterialSource1.texture(), before);
        QVERIFY(show().CURRENT_PATH.isEmpty());

        // This file is never written, so slot 1 is missing.
        show().PICTURE_ARR[1] = sandbox.filePath(QStringLiteral("gone.png"));
        show().PICTURE_CTN = 2;
        show().Timer1.fire();
        show().Timer1.fire();
        // After the two ticks red (slot 0) stays on, even though the last tick recorded the
        // missing slot 1 as CURRENT_PATH and moved the counter to 2.
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFFFF0000));
        QCOMPARE(show().CURRENT_PATH, show().PICTURE_ARR[1]);
        QCOMPARE(show().CURPATH_CTN, 2);
    }

    void slideshowWithTheTextInTheCentreChangesItsFrontOnly()
    {
        testsupport::Sandbox sandbox;
        show().PICTURE_ARR[0] = testfiles::writePng(sandbox.filePath(QStringLiteral("a.png")), 0xFF112233);
        show().PICTURE_ARR[1] = testfiles::writePng(sandbox.filePath(QStringLiteral("b.png")), 0xFF445566);
        show().PICTURE_CTN = 2;
        doubleClick(QStringLiteral("Text3D1"));
        // Material 3 is the cone's, used by the text's back, and must keep its texture.
        const QImage back = show().LightMaterialSource3.texture();
        show().Timer1.fire();
        // The text's front material 7 takes the first slide.
        QCOMPARE(textureColour(show().LightMaterialSource7), QRgb(0xFF112233));
        QCOMPARE(show().LightMaterialSource3.texture(), back);
        QCOMPARE(show().SHAPE_FLG, 5);
    }

    void colourGoesToTheChosenTarget_data()
    {
        QTest::addColumn<bool>("lights");
        QTest::addColumn<bool>("byQuad");
        QTest::addRow("background by the hue picker") << false << false;
        QTest::addRow("background by the colour quad") << false << true;
        QTest::addRow("lights by the hue picker") << true << false;
        QTest::addRow("lights by the colour quad") << true << true;
    }
    void colourGoesToTheChosenTarget()
    {
        QFETCH(bool, lights);
        QFETCH(bool, byQuad);
        (lights ? Control1->RDLIGHT : Control1->RDBACK)->setChecked(true);
        const QRgb colour = 0xFF3366CC;
        // Sets the swatch colour without applying it anywhere.
        Control1->ColorBox1->setColor(colour);
        // Choosing the target alone recolours nothing.
        QCOMPARE(show().Form3D.backgroundColor(), QRgb(0xFFFFFFFF));
        QCOMPARE(show().Light1.color(), QRgb(0xFFFFFFFF));
        // Both click handlers apply the swatch colour to the chosen target and leave the other at
        // white.
        if (byQuad)
            Control1->ColorQuad1Click(nullptr);
        else
            Control1->ColorPicker1Click(nullptr);
        QCOMPARE(show().Form3D.backgroundColor(), lights ? QRgb(0xFFFFFFFF) : colour);
        // All four lights must change together, or all stay white.
        for (auto *light : {&show().Light1, &show().Light2, &show().Light3, &show().Light4})
            QCOMPARE(light->color(), lights ? colour : QRgb(0xFFFFFFFF));
    }

    void aClickOnTheHuePickerAppliesTheSwatchColour()
    {
        Control1->RDBACK->setChecked(true);
        // A real click a third of the way across the picker at y = 10 sets the swatch to a
        // non-white colour, which must then become the background.
        QTest::mouseClick(Control1->ColorPicker1, Qt::LeftButton, {}, QPoint(Control1->ColorPicker1->width() / 3, 10));
        QVERIFY(Control1->ColorBox1->color() != 0xFFFFFFFF);
        QCOMPARE(show().Form3D.backgroundColor(), Control1->ColorBox1->color());
    }

    void confirmedEditTextBecomesThe3DText()
    {
        QLineEdit *edit = show().Edit1;
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("Hello"));
        // Typing alone changes nothing; Return confirms.
        QCOMPARE(show().Text3D1.text(), QStringLiteral("ABC"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(show().Text3D1.text(), QStringLiteral("Hello"));
        // Outside the centre the text keeps the row width of 1.
        QCOMPARE(show().Text3D1.width(), 1.0f);

        // In the centre it keeps the held sizes; cleared and confirmed, the text is empty.
        doubleClick(QStringLiteral("Text3D1"));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(show().Text3D1.text(), QString());
        // In the centre it keeps the held width of 10.
        QCOMPARE(show().Text3D1.width(), 10.0f);
    }

    void theEditBoxStaysOnTopWhenTheWindowComesToTheFront()
    {
        QVERIFY(QTest::qWaitForWindowExposed(&show()));
        if (!qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            QSKIP("needs an X server");
        // Asks the X server which native window lies under the middle of the edit box.
        const auto onTop = [] { return nativeWindowAt(show(), show().Edit1->geometry().center()); };
        QCOMPARE(onTop(), show().Edit1->winId());

        // Open of a single picture brings the visible window to the front, which raises the
        // 3D surface among its siblings.
        testsupport::Sandbox sandbox;
        {
            // The dialog is installed only inside this block and hands back one written picture,
            // so OpenBtnClick loads it without asking.
            ChosenFiles dialog({testfiles::writePng(sandbox.filePath(QStringLiteral("front.png")), 0xFF2080C0)});
            Control1->OpenBtnClick(nullptr);
        }
        QCOMPARE(textureColour(show().LightMaterialSource1), QRgb(0xFF2080C0));
        QCOMPARE(onTop(), show().Edit1->winId());

        // Raising and showing the window again must also leave the edit box above the 3D surface.
        show().raise();
        show().showForm();
        QCOMPARE(onTop(), show().Edit1->winId());
    }

    void theProgramRunsOnWhenTheDiscoveryPortIsTakenAtStartUp()
    {
        // init already started a program; it is ended here so that the run below starts its own
        // with the port taken.
        testsupport::endProgram();
        // Held without sharing, so that the show window's discovery listener cannot have it.
        QUdpSocket holder;
        // Port 0 makes the system choose a free port; DontShareAddress keeps it exclusive while
        // holder lives.
        QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
        const QByteArray port = QByteArray::number(holder.localPort());
        // The previous value is saved and restored right after the run, before any check, so a
        // failing QCOMPARE returning early cannot leave the variable set.
        const QByteArray previousPort = qgetenv("GLINT_TETHERING_PORT");
        qputenv("GLINT_TETHERING_PORT", port);
        // Collects the error messages reported while the program runs.
        Installed<RecordingErrorReport> report;

        bool showVisible = false;
        bool tetheringOn = true;
        bool cubeInCentre = true;
        // A zero-delay single shot runs once the event loop is going. It reads the state after
        // start-up and then closes Control1.
        QTimer::singleShot(0, [&] {
            showVisible = Glintwave1->isVisible();
            tetheringOn = Glintwave1->TethMangr1.enabled() || Glintwave1->TetheringAppProfile1.enabled();
            cubeInCentre = Glintwave1->Cube1.parent() == &Glintwave1->Layer3D3;
            Control1->close();
        });
        const int status = testsupport::app().run();
        qputenv("GLINT_TETHERING_PORT", previousPort);

        QCOMPARE(status, 0);
        // Exactly one error is reported, and its text names the taken port.
        QCOMPARE(report.messages.size(), 1);
        QVERIFY2(report.messages.first().contains(QLatin1String(port)), qPrintable(report.messages.first()));
        QVERIFY(showVisible);
        // The steps after the failing one were skipped for that showing.
        QVERIFY(!tetheringOn);
        QVERIFY(!cubeInCentre);
    }
};

// Generates main() for ShowTest.
GLINT_APP_TEST_MAIN(ShowTest)

#include "show_test.moc"
