// The arrows that turn and move the centre layer, and the bars that size the centre shape.
#include "platform/controls/speedbutton.h"
#include "show/glintwave1.h"
#include "tests/tools/toolstest.h"
#include "tools/control1.h"

#include <QTest>
#include <QVector4D>

namespace {

// The order must match the order in which layerPlace packs its four values, since the test indexes
// that vector by int(component): TurnX 0, TurnY 1, MoveX 2, MoveY 3.
enum class Component { TurnX, TurnY, MoveX, MoveY };

// Packs the x and y turns and the x and y position of the centre layer into one vector, so one
// comparison covers all four; the z parts are checked separately.
QVector4D layerPlace()
{
    const platform::scene::Layer3D &layer = Glintwave1->Layer3D3;
    return {layer.rotationAngle().x(), layer.rotationAngle().y(), layer.position().x(), layer.position().y()};
}

// The row of the shape table for the shape of this name; nullptr for none, so that a misspelt name
// fails rather than testing some other shape.
const TGlintwave1::ShapeEntry *shapeEntryNamed(const QString &name)
{
    for (const TGlintwave1::ShapeEntry &entry : Glintwave1->shapeTable())
        if (entry.shape->name() == name)
            return &entry;
    return nullptr;
}

// The layer draws itself once shown; its style object then heads its children.
void layerHasBeenDrawn()
{
    Glintwave1->Layer3D3.drawn();
}

} // namespace

// Registers the enum with the meta-type system so that a data column and QFETCH can carry it; the
// macro has to stand at global scope, after the namespace closes.
Q_DECLARE_METATYPE(Component)

void ToolsTest::arrowsStepTheCentreLayer_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<Component>("component");
    QTest::addColumn<float>("change");

    // Each click turns by 2 degrees or moves by 1 unit, and the sign gives the direction on that
    // axis.
    QTest::addRow("ROTATEUP turns X back") << "ROTATEUP" << 1 << Component::TurnX << -2.0f;
    QTest::addRow("ROTATEDOWN turns X on") << "ROTATEDOWN" << 1 << Component::TurnX << 2.0f;
    QTest::addRow("ROTATELEFT turns Y on") << "ROTATELEFT" << 1 << Component::TurnY << 2.0f;
    QTest::addRow("ROTATERIGHT turns Y back") << "ROTATERIGHT" << 1 << Component::TurnY << -2.0f;
    QTest::addRow("SBUp moves up") << "SBUp" << 1 << Component::MoveY << -1.0f;
    QTest::addRow("SBDown moves down") << "SBDown" << 1 << Component::MoveY << 1.0f;
    QTest::addRow("SBLeft moves left") << "SBLeft" << 1 << Component::MoveX << -1.0f;
    QTest::addRow("SBRight moves right") << "SBRight" << 1 << Component::MoveX << 1.0f;
    // Steps add up without wrapping: 180 clicks of +2 degrees give +360, and 90 clicks of -2 give
    // -180 rather than 180.
    QTest::addRow("180 ROTATELEFT go past 360") << "ROTATELEFT" << 180 << Component::TurnY << 360.0f;
    QTest::addRow("90 ROTATEUP go below 0") << "ROTATEUP" << 90 << Component::TurnX << -180.0f;
    QTest::addRow("10 SBUp") << "SBUp" << 10 << Component::MoveY << -10.0f;
}

void ToolsTest::arrowsStepTheCentreLayer()
{
    QFETCH(QString, button);
    QFETCH(int, clicks);
    QFETCH(Component, component);
    QFETCH(float, change);
    // The column holds object names, which findChild looks up among all descendants of the Tools
    // window.
    auto *arrow = Control1->findChild<platform::controls::SpeedButton *>(button);
    QVERIFY(arrow);
    // The arrows act whether a shape is in the centre or not.
    Glintwave1->ReSetParents();
    // Taken after ReSetParents so that the comparison measures only the clicks.
    const QVector4D before = layerPlace();

    for (int i = 0; i < clicks; ++i)
        arrow->click();

    QVector4D expected = before;
    // Only the chosen component may change; for one SBUp click, a layer at y 0 must end at y -1
    // with the other three values as they were.
    expected[int(component)] += change;
    QCOMPARE(layerPlace(), expected);
    QCOMPARE(Glintwave1->Layer3D3.position().z(), 0.0f);
    QCOMPARE(Glintwave1->Layer3D3.rotationAngle().z(), 0.0f);
}

void ToolsTest::sizeBarsSizeTheCentreShapeAndHoldTheSizes_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<float>("depthBarShown");
    QTest::addColumn<float>("heightBarShown");
    QTest::addColumn<float>("depth");
    QTest::addColumn<float>("height");

    // Flat shapes keep their thin side: the bar there shows 0.01, and the shape keeps 0.001 even
    // after that bar is moved to 4 or 5.
    QTest::addRow("cube takes all three") << "Cube1" << 10.0f << 10.0f << 4.0f << 5.0f;
    QTest::addRow("3D text takes all three") << "Text3D1" << 10.0f << 10.0f << 4.0f << 5.0f;
    QTest::addRow("disk stays flat") << "Disk1" << 10.0f << 0.01f << 4.0f << 0.001f;
    QTest::addRow("plane stays flat") << "Plane1" << 0.01f << 10.0f << 0.001f << 5.0f;
}

void ToolsTest::sizeBarsSizeTheCentreShapeAndHoldTheSizes()
{
    QFETCH(QString, shape);
    QFETCH(float, depthBarShown);
    QFETCH(float, heightBarShown);
    QFETCH(float, depth);
    QFETCH(float, height);
    TGlintwave1 &show = *Glintwave1;
    // Drawn first so that the style object already heads the layer's children and the child index
    // checked below counts it.
    layerHasBeenDrawn();
    const TGlintwave1::ShapeEntry *entry = shapeEntryNamed(shape);
    QVERIFY2(entry, qPrintable(QStringLiteral("no shape is named ") + shape));
    (show.*entry->dblClick)(nullptr);
    platform::scene::Shape &centreShape = *entry->shape;
    QCOMPARE(show.Layer3D3.child(2), &centreShape);
    // Choosing a shape sets the depth and height bars to what the row expects: 10 for a full side,
    // 0.01 for a flat one.
    QCOMPARE(Control1->TrackBar1->value(), depthBarShown);
    QCOMPARE(Control1->TrackBar2->value(), heightBarShown);

    // Moving the width bar alone holds what the other two bars show as well.
    Control1->TrackBar3->setValue(6);
    QCOMPARE(centreShape.width(), 6.0f);
    // Moving one bar writes all three held sizes, so HLDDEPTH and HLDHEIGHT take what their own
    // bars show.
    QCOMPARE(show.HLDDEPTH, depthBarShown);
    QCOMPARE(show.HLDHEIGHT, heightBarShown);
    QCOMPARE(show.HLDWIDTH, 6.0f);

    Control1->TrackBar1->setValue(4);
    Control1->TrackBar2->setValue(5);
    QCOMPARE(centreShape.depth(), depth);
    QCOMPARE(centreShape.height(), height);
    QCOMPARE(centreShape.width(), 6.0f);
    // The bar's value is held even where the shape keeps its own.
    QCOMPARE(show.HLDDEPTH, 4.0f);
    QCOMPARE(show.HLDHEIGHT, 5.0f);
    QCOMPARE(show.HLDWIDTH, 6.0f);
}

void ToolsTest::sizeBarsChangeNothing_data()
{
    QTest::addColumn<bool>("showWritesTheBars");
    QTest::addColumn<bool>("shapesInTheRow");

    // In the first row SKIP_FLG marks the show window as the one writing the bars; in the second,
    // ReSetParents leaves the layer with two children and no shape in the centre.
    QTest::addRow("while the show window writes the bars") << true << false;
    QTest::addRow("no shape in the centre") << false << true;
}

void ToolsTest::sizeBarsChangeNothing()
{
    QFETCH(bool, showWritesTheBars);
    QFETCH(bool, shapesInTheRow);
    TGlintwave1 &show = *Glintwave1;
    layerHasBeenDrawn();
    show.Cube1DblClick(nullptr);
    if (shapesInTheRow) {
        show.ReSetParents();
        QCOMPARE(show.Layer3D3.childrenCount(), 2);
    }
    // Depth, height and width are taken together, so that one comparison checks all three after
    // the bars move.
    const QVector3D cubeSize(show.Cube1.depth(), show.Cube1.height(), show.Cube1.width());

    show.SKIP_FLG = showWritesTheBars;
    Control1->TrackBar1->setValue(3);
    Control1->TrackBar2->setValue(4);
    Control1->TrackBar3->setValue(5);
    // Cleared before any check runs, so a failing comparison cannot leave the flag set.
    show.SKIP_FLG = false;

    QCOMPARE(QVector3D(show.Cube1.depth(), show.Cube1.height(), show.Cube1.width()), cubeSize);
    // The held sizes stay at 10: none of the bar values 3, 4 or 5 reached them.
    QCOMPARE(show.HLDDEPTH, 10.0f);
    QCOMPARE(show.HLDHEIGHT, 10.0f);
    QCOMPARE(show.HLDWIDTH, 10.0f);
}
