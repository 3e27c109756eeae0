/*
 * Exercises the scene tree, 3D objects, shapes, layers and float animations through data-driven Qt
 * tests, where each _data slot adds rows through a small helper and its partner slot fetches and
 * checks them. ChangeLog turns every nodeChanged of a Scene into a "name change" string, so a row
 * states the exact signals it expects. kProperties pairs each animatable path with hand-written
 * read and write functions, and snapshot reads all of them in the same order. Rig sets up one
 * FloatAnimation parented to a fresh Object3D on a clock that moves only when a test calls
 * advance(). Because of that, every animation result below is exact in time.
 */
#include "platform/scene/animationclock.h"
#include "platform/scene/floatanimation.h"
#include "platform/scene/layer3d.h"
#include "platform/scene/object3d.h"
#include "platform/scene/propertypath.h"
#include "platform/scene/scene.h"
#include "platform/scene/shape.h"

#include <QEasingCurve>
#include <QtTest>
#include <algorithm>
#include <map>
#include <memory>

using namespace platform::scene;

// Within float rounding of values of a few hundred.
#define COMPARE_NEAR(actual, expected)                                                                                 \
    do {                                                                                                               \
        const double a_ = double(actual);                                                                              \
        const double e_ = double(expected);                                                                            \
        QVERIFY2(qAbs(a_ - e_) < 1e-3,                                                                                 \
                 qPrintable(QStringLiteral("%1 is %2, expected %3").arg(QLatin1String(#actual)).arg(a_).arg(e_)));     \
    } while (false)

namespace {

// Gives each Change value a readable name, so expected signals can be written as plain strings
// such as "item Size".
QString changeName(Change change)
{
    switch (change) {
    case Change::Transform: return QStringLiteral("Transform");
    case Change::Size: return QStringLiteral("Size");
    case Change::Children: return QStringLiteral("Children");
    case Change::Appearance: return QStringLiteral("Appearance");
    case Change::Repaint: return QStringLiteral("Repaint");
    }
    // Reached only for a value that matches none of the cases; it shows up as "?" in a log and
    // fails the comparison instead of leaving the function with no return value.
    return QStringLiteral("?");
}

// Every nodeChanged of a scene as "<node name> <change>".
class ChangeLog
{
public:
    // m_context is the connection's context object, so Qt drops the connection when the ChangeLog
    // is destroyed and the lambda never touches a dead this, even if the scene lives on.
    explicit ChangeLog(Scene &scene)
    {
        QObject::connect(&scene, &Scene::nodeChanged, &m_context, [this](SceneNode *node, Change change) {
            // The node's own name, a space, then the change name; a nameless node therefore logs
            // with a leading space.
            entries << node->name() + u' ' + changeName(change);
        });
    }
    // Public so that tests can compare the entries and clear them between steps.
    QStringList entries;

private:
    // Exists only as the receiver that ties the connection's lifetime to this log.
    QObject m_context;
};

// Children by name, a nameless one (the style node of a layer) as "(style)".
QString childNames(const SceneNode &node)
{
    // Joins with single spaces, so a node without children gives an empty string, which is how
    // rows write "no children".
    QStringList names;
    for (const SceneNode *child : node.children())
        names << (child->name().isEmpty() ? QStringLiteral("(style)") : child->name());
    return names.join(u' ');
}

// What each animatable path means, written out here rather than taken from the lookup table.
struct PropertyAccess
{
    // The path string given to FloatAnimation::setPropertyName and also used as the data row name.
    const char *path;
    float (*read)(const Object3D &);
    void (*write)(Object3D &, float);
    // The single signal that one real change of this property should emit.
    Change change;
};

// Thirteen entries; the order is the index used by the property rows and by snapshot, so a new
// entry must be added to both views alike, and reordering shifts the expected slots.
const PropertyAccess kProperties[] = {
    {"Width", [](const Object3D &o) { return o.width(); }, [](Object3D &o, float v) { o.setWidth(v); }, Change::Size},
    {"Height", [](const Object3D &o) { return o.height(); }, [](Object3D &o, float v) { o.setHeight(v); },
     Change::Size},
    {"Depth", [](const Object3D &o) { return o.depth(); }, [](Object3D &o, float v) { o.setDepth(v); }, Change::Size},
    {"Opacity", [](const Object3D &o) { return o.opacity(); }, [](Object3D &o, float v) { o.setOpacity(v); },
     Change::Appearance},
    {"Position.X", [](const Object3D &o) { return o.position().x(); }, [](Object3D &o, float v) { o.setPositionX(v); },
     Change::Transform},
    {"Position.Y", [](const Object3D &o) { return o.position().y(); }, [](Object3D &o, float v) { o.setPositionY(v); },
     Change::Transform},
    {"Position.Z", [](const Object3D &o) { return o.position().z(); }, [](Object3D &o, float v) { o.setPositionZ(v); },
     Change::Transform},
    {"RotationAngle.X", [](const Object3D &o) { return o.rotationAngle().x(); },
     [](Object3D &o, float v) { o.setRotationAngleX(v); }, Change::Transform},
    {"RotationAngle.Y", [](const Object3D &o) { return o.rotationAngle().y(); },
     [](Object3D &o, float v) { o.setRotationAngleY(v); }, Change::Transform},
    {"RotationAngle.Z", [](const Object3D &o) { return o.rotationAngle().z(); },
     [](Object3D &o, float v) { o.setRotationAngleZ(v); }, Change::Transform},
    {"Scale.X", [](const Object3D &o) { return o.scale().x(); }, [](Object3D &o, float v) { o.setScaleX(v); },
     Change::Transform},
    {"Scale.Y", [](const Object3D &o) { return o.scale().y(); }, [](Object3D &o, float v) { o.setScaleY(v); },
     Change::Transform},
    {"Scale.Z", [](const Object3D &o) { return o.scale().z(); }, [](Object3D &o, float v) { o.setScaleZ(v); },
     Change::Transform},
};

// One value per kProperties entry, in table order, so index i of the list is the property of row
// i.
QList<float> snapshot(const Object3D &object)
{
    QList<float> values;
    for (const PropertyAccess &property : kProperties)
        values << property.read(object);
    return values;
}

// An animation on a fresh 3D object, on a clock that moves only through advance(). The clock is
// declared first so that it outlives the animation.
struct Rig
{
    // The default path matches value(), which reads only rotationAngle().y(); with any other path,
    // read the property through kProperties instead.
    explicit Rig(const QString &path = QStringLiteral("RotationAngle.Y"))
    {
        // Without this the clock would run on its own and time-based checks would depend on wall
        // time.
        clock.setAutoRun(false);
        // The parent is the object the animation drives;
        // animationMovedToAnotherParentDrivesThatOne relies on this link.
        animation.setParent(&target);
        animation.setPropertyName(path);
    }
    // Start, stop and duration together; durations are in the same seconds that advance() takes.
    void setRun(float start, float stop, float duration)
    {
        animation.setStartValue(start);
        animation.setStopValue(stop);
        animation.setDuration(duration);
    }
    float value() const { return target.rotationAngle().y(); }

    // Members are built in declaration order and destroyed in reverse, so the animation goes
    // first, then its target, and the clock last.
    AnimationClock clock;
    Object3D target{QStringLiteral("target")};
    FloatAnimation animation{QStringLiteral("animation"), &clock};
};

// moves is space-separated "child>parent" steps applied in order, with "-" as parent meaning no
// parent; the other two columns are childNames of P and Q afterwards.
void addReparentRow(const char *name, const char *moves, const char *childrenOfP, const char *childrenOfQ)
{
    QTest::newRow(name) << QString::fromLatin1(moves) << QString::fromLatin1(childrenOfP)
                        << QString::fromLatin1(childrenOfQ);
}

// destroyed names one node of the r/m/s/l tree; remaining lists the survivors in the format built
// in destroyingNodeUnhooksIt.
void addDestroyRow(const char *name, const char *destroyed, const char *remaining)
{
    QTest::newRow(name) << QString::fromLatin1(destroyed) << QString::fromLatin1(remaining);
}

// The tree the scene signal rows act on: scene > group > item, with a node outside the scene.
struct SceneTree
{
    // Parents are set in the body, after every member is built; the log is attached later, so none
    // of this setup shows up in a row's expected signals.
    SceneTree()
    {
        group.setParent(&scene);
        item.setParent(&group);
        doomed->setParent(&group);
        layer.setParent(&scene);
        // With a style lookup set, the first drawn() puts a style node in front, which is what the
        // "layer drawn for the first time" row expects.
        layer.setStyleLookup(QStringLiteral("panel"));
    }
    Scene scene{QStringLiteral("scene")};
    Object3D group{QStringLiteral("group")};
    Object3D item{QStringLiteral("item")};
    Layer3D layer{QStringLiteral("layer")};
    // Never joins the scene, so changes on it must stay silent.
    Object3D outsider{QStringLiteral("outsider")};
    // Heap-owned so that a row can destroy it in the middle of the test with reset().
    std::unique_ptr<Object3D> doomed = std::make_unique<Object3D>(QStringLiteral("doomed"));
};

using TreeAction = void (*)(SceneTree &);

// Captureless lambdas convert to TreeAction, so each row carries its own action as a plain
// function pointer.
void addSignalRow(const char *name, TreeAction action, const QStringList &signalled)
{
    QTest::newRow(name) << action << signalled;
}

enum Dimension { Width, Height, Depth };

// styleAfterDraw is a QString so that {} gives a null string, which layerStyleNode reads as "set
// no style after drawing".
void addLayerRow(const char *name, const char *styleBeforeDraw, int draws, const QString &styleAfterDraw,
                 const char *children)
{
    QTest::newRow(name) << QString::fromLatin1(styleBeforeDraw) << draws << styleAfterDraw
                        << QString::fromLatin1(children);
}

void addCurveRow(const char *name, TInterpolationType interpolation, TAnimationType type, bool inverse,
                 QEasingCurve::Type curve)
{
    QTest::newRow(name) << interpolation << type << inverse << curve;
}

void addStopRow(const char *name, bool inverse, bool loop, double elapsed, float expected)
{
    QTest::newRow(name) << inverse << loop << elapsed << expected;
}

void addEndRow(const char *name, bool inverse, bool loop, const QList<double> &frames, float value, bool running,
               double time)
{
    QTest::newRow(name) << inverse << loop << frames << value << running << time;
}

void addRetimeRow(const char *name, double before, float duration, TInterpolationType curve, double after, float value,
                  bool running)
{
    QTest::newRow(name) << before << duration << curve << after << value << running;
}

} // namespace

// Registers these types so they can be QFETCH columns; QString, int, bool and the other built-in
// types need no entry.
Q_DECLARE_METATYPE(TreeAction)
Q_DECLARE_METATYPE(platform::scene::ShapeKind)
Q_DECLARE_METATYPE(Dimension)
Q_DECLARE_METATYPE(platform::scene::TInterpolationType)
Q_DECLARE_METATYPE(platform::scene::TAnimationType)

class SceneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:

    // Each row replays moves on fresh nodes; the later columns give the resulting child order of P
    // and Q.
    void reparentingOrdersChildren_data()
    {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("childrenOfP");
        QTest::addColumn<QString>("childrenOfQ");

        addReparentRow("children keep the order they came in", "a>P b>P c>P", "a b c", "");
        // Setting the parent a node already has must not move it within the list.
        addReparentRow("first child given the same parent stays first", "a>P b>P c>P a>P", "a b c", "");
        addReparentRow("middle child given the same parent stays in the middle", "a>P b>P c>P b>P", "a b c", "");
        addReparentRow("another parent appends at its end", "d>Q a>P b>P c>P a>Q", "b c", "d a");
        // The old position is not remembered: a leaves P, then joins again behind b and c.
        addReparentRow("coming back appends at the end, not at the old place", "a>P b>P c>P a>Q a>P", "b c a", "");
        addReparentRow("moving the last child away and back keeps it last", "a>P b>P b>Q b>P", "a b", "");
        addReparentRow("no parent takes it out", "a>P b>P c>P b>-", "a c", "");
        // Removing a node that has no parent is a no-op, even twice.
        addReparentRow("no parent again changes nothing", "a>- a>- b>P", "b", "");
        // P moves under Q but keeps a, and b still joins P, so Q's children list "P".
        addReparentRow("a parent itself moved keeps its children", "a>P P>Q b>P", "a b", "P");
    }

    void reparentingOrdersChildren()
    {
        QFETCH(QString, moves);
        QFETCH(QString, childrenOfP);
        QFETCH(QString, childrenOfQ);

        // Locals are destroyed in reverse order: a to d go before P, and P before Q, so every
        // child is destroyed before its parent in every row.
        SceneNode q(QStringLiteral("Q"));
        SceneNode p(QStringLiteral("P"));
        SceneNode a(QStringLiteral("a")), b(QStringLiteral("b")), c(QStringLiteral("c")), d(QStringLiteral("d"));
        // "-" maps to nullptr so "x>-" clears the parent; std::map::at throws on a name missing
        // from this map, which would show up as an error rather than a silent skip.
        const std::map<QString, SceneNode *> nodes{{"P", &p}, {"Q", &q}, {"a", &a},     {"b", &b},
                                                   {"c", &c}, {"d", &d}, {"-", nullptr}};
        for (const QString &move : moves.split(u' ')) {
            // ends[0] is the child, ends[1] the new parent.
            const QStringList ends = move.split(u'>');
            nodes.at(ends[0])->setParent(nodes.at(ends[1]));
        }

        QCOMPARE(childNames(p), childrenOfP);
        QCOMPARE(childNames(q), childrenOfQ);
        // Each node sits exactly once in the children of the parent it names and nowhere else.
        for (SceneNode *node : {&p, &a, &b, &c, &d}) {
            // For each node, count is 1 only under the parent it reports and 0 under the other, so
            // no duplicates or stale entries are left anywhere.
            for (SceneNode *parent : {&p, &q}) {
                const auto count = std::count(parent->children().begin(), parent->children().end(), node);
                QCOMPARE(int(count), node->parent() == parent ? 1 : 0);
            }
        }
    }

    void destroyingNodeUnhooksIt_data()
    {
        QTest::addColumn<QString>("destroyed");
        QTest::addColumn<QString>("remaining");

        // Each survivor as name(parent)[children], in the order r, m, s, l of the tree r > [m > l, s].
        addDestroyRow("a leaf leaves its parent's children", "l", "r()[m s] m(r)[] s(r)[]");
        // Destroying m leaves l with no parent; l itself survives because only the map owns it.
        addDestroyRow("a middle node leaves its parent and frees its children", "m", "r()[s] s(r)[] l()[]");
        addDestroyRow("the root frees its children", "r", "m()[l] s()[] l(m)[]");
    }

    // Each node is owned by its unique_ptr in the map, so erase destroys exactly the named node
    // and leaves the rest alive.
    void destroyingNodeUnhooksIt()
    {
        QFETCH(QString, destroyed);
        QFETCH(QString, remaining);

        std::map<QString, std::unique_ptr<SceneNode>> nodes;
        const QStringList order{"r", "m", "s", "l"};
        for (const QString &name : order)
            nodes[name] = std::make_unique<SceneNode>(name);
        nodes["m"]->setParent(nodes["r"].get());
        nodes["l"]->setParent(nodes["m"].get());
        // s joins r after m, so r's children read "m s".
        nodes["s"]->setParent(nodes["r"].get());

        nodes.erase(destroyed);

        QStringList survivors;
        for (const QString &name : order) {
            // Skips the erased node; the order list fixes the output order regardless of the map's
            // key order.
            if (!nodes.count(name))
                continue;
            const SceneNode &node = *nodes[name];
            // A node without a parent gets an empty name, giving "m()" for instance.
            survivors << QStringLiteral("%1(%2)[%3]")
                             .arg(name, node.parent() ? node.parent()->name() : QString(), childNames(node));
        }
        QCOMPARE(survivors.join(u' '), remaining);
    }

    // Each row runs one action on a SceneTree and lists the nodeChanged entries it must produce,
    // in order.
    void sceneSignalsChangesInItsTree_data()
    {
        QTest::addColumn<TreeAction>("action");
        QTest::addColumn<QStringList>("signalled");

        addSignalRow("moving a grandchild", [](SceneTree &t) { t.item.setPositionX(2); }, {"item Transform"});
        addSignalRow("resizing a grandchild", [](SceneTree &t) { t.item.setDepth(3); }, {"item Size"});
        addSignalRow("fading a grandchild", [](SceneTree &t) { t.item.setOpacity(0.5f); }, {"item Appearance"});
        addSignalRow("asking for a repaint", [](SceneTree &t) { t.item.repaint(); }, {"item Repaint"});
        addSignalRow("a new background", [](SceneTree &t) { t.scene.setBackgroundColor(0xFF102030); },
                     {"scene Appearance"});
        // Only the parent whose child list changed is reported, not the node that moved.
        addSignalRow("a node coming in", [](SceneTree &t) { t.outsider.setParent(&t.group); }, {"group Children"});
        addSignalRow("a node leaving the scene", [](SceneTree &t) { t.item.setParent(&t.outsider); },
                     {"group Children"});
        // Both parents are reported, the old one first.
        addSignalRow("a node moving within the scene", [](SceneTree &t) { t.item.setParent(&t.scene); },
                     {"group Children", "scene Children"});
        // Re-parenting to the current parent emits nothing.
        addSignalRow("the same parent again", [](SceneTree &t) { t.item.setParent(&t.group); }, {});
        // Destroying a child reports Children on its parent.
        addSignalRow("a node destroyed", [](SceneTree &t) { t.doomed.reset(); }, {"group Children"});
        addSignalRow("a layer drawn for the first time", [](SceneTree &t) { t.layer.drawn(); }, {"layer Children"});
        // outsider has no path up to the scene, so its changes reach no scene signal.
        addSignalRow("a change outside the scene", [](SceneTree &t) { t.outsider.setPositionX(2); }, {});
        // Detaching group reports on the scene; after that, item's move is outside the scene and
        // emits nothing.
        addSignalRow("a change in a tree that left the scene",
                     [](SceneTree &t) {
                         t.group.setParent(nullptr);
                         t.item.setPositionX(2);
                     },
                     {"scene Children"});
    }

    void sceneSignalsChangesInItsTree()
    {
        QFETCH(TreeAction, action);
        QFETCH(QStringList, signalled);

        SceneTree tree;
        // Attached after SceneTree finishes building, so only the action's signals are logged.
        ChangeLog log(tree.scene);
        action(tree);
        QCOMPARE(log.entries, signalled);
    }

    // One row per kProperties entry, named by its path.
    void settersNotifyOnlyOnChange_data()
    {
        QTest::addColumn<int>("property");
        for (int i = 0; i < int(std::size(kProperties)); ++i)
            QTest::newRow(kProperties[i].path) << i;
    }

    void settersNotifyOnlyOnChange()
    {
        QFETCH(int, property);
        const PropertyAccess &access = kProperties[property];

        // The object must sit under the scene for its changes to reach Scene::nodeChanged.
        Scene scene;
        Object3D object(QStringLiteral("object"));
        object.setParent(&scene);
        ChangeLog log(scene);

        // 0.75 is exact in float, so the exact comparison is safe; it must also differ from the
        // default value of each property, or no signal would be expected.
        access.write(object, 0.75f);
        QCOMPARE(access.read(object), 0.75f);
        QCOMPARE(log.entries, QStringList{"object " + changeName(access.change)});

        log.entries.clear();
        // Writing the same value again must emit nothing.
        access.write(object, 0.75f);
        QCOMPARE(log.entries, QStringList{});
    }

    // The whole-vector setters follow the same rule: equal vectors emit nothing, and any change
    // emits one Transform.
    void whole3DValuesNotifyOnlyOnChange()
    {
        Scene scene;
        Object3D object(QStringLiteral("object"));
        object.setParent(&scene);
        object.setPosition({1, 2, 3});
        object.setRotationAngle({10, 20, 30});
        object.setScale({2, 2, 2});
        // Created after the initial values are set, so the first three calls are not logged.
        ChangeLog log(scene);

        object.setPosition({1, 2, 3});
        object.setRotationAngle({10, 20, 30});
        object.setScale({2, 2, 2});
        QCOMPARE(log.entries, QStringList{});

        // Each call changes one component of one vector, giving one Transform entry per call.
        object.setPosition({1, 2, 4});
        object.setRotationAngle({10, 21, 30});
        object.setScale({3, 2, 2});
        QCOMPARE(log.entries, (QStringList{"object Transform", "object Transform", "object Transform"}));
        QCOMPARE(object.position(), QVector3D(1, 2, 4));
        QCOMPARE(object.rotationAngle(), QVector3D(10, 21, 30));
        QCOMPARE(object.scale(), QVector3D(3, 2, 2));
    }

    // 7 kinds by 3 sides gives 21 rows; only a disk's height and a plane's depth are flat.
    void flatShapesKeepTheirThinSide_data()
    {
        QTest::addColumn<ShapeKind>("kind");
        QTest::addColumn<Dimension>("dimension");
        QTest::addColumn<bool>("flat");

        const std::pair<ShapeKind, const char *> kinds[] = {
            {ShapeKind::Cube, "cube"},   {ShapeKind::Sphere, "sphere"},
            {ShapeKind::Cone, "cone"},   {ShapeKind::RoundCube, "round cube"},
            {ShapeKind::Plane, "plane"}, {ShapeKind::Disk, "disk"},
            {ShapeKind::Text, "text"}};
        const std::pair<Dimension, const char *> dimensions[] = {
            {Width, "width"}, {Height, "height"}, {Depth, "depth"}};
        for (const auto &[kind, kindName] : kinds) {
            for (const auto &[dimension, dimensionName] : dimensions) {
                const bool flat = (kind == ShapeKind::Disk && dimension == Height) ||
                                  (kind == ShapeKind::Plane && dimension == Depth);
                // Row names such as "disk height stays flat" or "cube width is stored".
                const QString name = QStringLiteral("%1 %2 %3")
                                         .arg(QLatin1String(kindName), QLatin1String(dimensionName),
                                              flat ? QStringLiteral("stays flat") : QStringLiteral("is stored"));
                QTest::newRow(qPrintable(name)) << kind << dimension << flat;
            }
        }
    }

    void flatShapesKeepTheirThinSide()
    {
        QFETCH(ShapeKind, kind);
        QFETCH(Dimension, dimension);
        QFETCH(bool, flat);

        const auto read = [dimension](const Object3D &o) {
            return dimension == Width ? o.width() : dimension == Height ? o.height() : o.depth();
        };
        Scene scene;
        // Checked before parenting: a new shape is 1 on every side except its flat one, which
        // already holds Shape::FlatSize.
        Shape shape(kind, QStringLiteral("shape"));
        // A new object is 1 unit in every direction.
        QCOMPARE(read(shape), flat ? Shape::FlatSize : 1.0f);

        shape.setParent(&scene);
        // Created after the parenting, so only the size writes are counted.
        ChangeLog log(scene);
        // Through the base class, as the property lookup and the windows' code reach it.
        Object3D &object = shape;
        // Includes zero and a tiny value: the flat side must take none of them, while other sides
        // store each one, zero included.
        for (const float size : {2.5f, 0.0f, 1e-4f}) {
            if (dimension == Width)
                object.setWidth(size);
            else if (dimension == Height)
                object.setHeight(size);
            else
                object.setDepth(size);
            QVERIFY2(read(shape) == (flat ? Shape::FlatSize : size), qPrintable(QString::number(read(shape))));
        }
        // Each size differs from the one before it (starting from 1), so a stored side logs three
        // changes and a flat side logs none.
        QCOMPARE(log.entries.size(), flat ? 0 : 3);
    }

    // Rows set a style lookup, draw the layer some number of times, optionally set a new lookup,
    // then check the child order.
    void layerStyleNode_data()
    {
        QTest::addColumn<QString>("styleBeforeDraw");
        QTest::addColumn<int>("draws");
        QTest::addColumn<QString>("styleAfterDraw");
        QTest::addColumn<QString>("children");

        addLayerRow("no style node before the first draw", "panel", 0, {}, "animation shape");
        addLayerRow("first draw puts the style node in front", "panel", 1, {}, "(style) animation shape");
        addLayerRow("later draws add no second one", "panel", 3, {}, "(style) animation shape");
        addLayerRow("no style lookup, no style node", "", 2, {}, "animation shape");
        // Setting a lookup after a draw adds the style node at once, without waiting for another
        // draw.
        addLayerRow("style set after the first draw goes in front", "", 1, "panel", "(style) animation shape");
        addLayerRow("new style after the draw keeps one style node in front", "panel", 2, "button",
                    "(style) animation shape");
        // Before any draw, a new lookup adds nothing yet.
        addLayerRow("new style before any draw waits for it", "panel", 0, "button", "animation shape");
    }

    void layerStyleNode()
    {
        QFETCH(QString, styleBeforeDraw);
        QFETCH(int, draws);
        QFETCH(QString, styleAfterDraw);
        QFETCH(QString, children);

        // Declaration order destroys shape and animation before the layer they belong to, and the
        // clock last.
        AnimationClock clock;
        clock.setAutoRun(false);
        Layer3D layer;
        FloatAnimation animation(QStringLiteral("animation"), &clock);
        Shape shape(ShapeKind::Cube, QStringLiteral("shape"));
        animation.setParent(&layer);
        layer.setStyleLookup(styleBeforeDraw);
        shape.setParent(&layer);
        // Index 1, behind the animation: setting the style lookup before any draw inserted no
        // child.
        QCOMPARE(layer.indexOf(&shape), 1);

        for (int i = 0; i < draws; ++i)
            layer.drawn();
        // Null only for rows that passed {}; an empty but non-null string would still be set.
        if (!styleAfterDraw.isNull())
            layer.setStyleLookup(styleAfterDraw);

        QCOMPARE(childNames(layer), children);
        // The style node, too, must report the layer as its parent.
        for (const SceneNode *child : layer.children())
            QCOMPARE(child->parent(), &layer);
    }

    void newStyleReplacesTheStyleNode()
    {
        Layer3D layer;
        Shape shape(ShapeKind::Plane, QStringLiteral("shape"));
        shape.setParent(&layer);
        layer.setStyleLookup(QStringLiteral("panel"));
        // The first draw creates the style node at index 0.
        layer.drawn();
        // Marks the first style node; the address alone could be reused by its successor.
        layer.child(0)->setTag(7);

        // A new lookup after a draw must replace the style node, not add a second one.
        layer.setStyleLookup(QStringLiteral("button"));

        QCOMPARE(childNames(layer), QStringLiteral("(style) shape"));
        // Tag 0 shows the node at index 0 is not the one tagged 7; checking the address alone
        // could be fooled by a reused allocation.
        QCOMPARE(layer.child(0)->tag(), 0);
        QCOMPARE(layer.child(0)->parent(), &layer);
    }

    // Each row pairs the animation's interpolation and type with the QEasingCurve type its values
    // must match; inverse rows run the same curve backwards.
    void curveValues_data()
    {
        QTest::addColumn<TInterpolationType>("interpolation");
        QTest::addColumn<TAnimationType>("type");
        QTest::addColumn<bool>("inverse");
        QTest::addColumn<QEasingCurve::Type>("curve");

        using I = TInterpolationType;
        using E = QEasingCurve;
        // Most rows use Out, so their curve is the Out variant of QEasingCurve.
        const auto Out = TAnimationType::Out;
        addCurveRow("linear", I::Linear, Out, false, E::Linear);
        addCurveRow("quadratic", I::Quadratic, Out, false, E::OutQuad);
        addCurveRow("cubic", I::Cubic, Out, false, E::OutCubic);
        addCurveRow("quartic", I::Quartic, Out, false, E::OutQuart);
        addCurveRow("quintic", I::Quintic, Out, false, E::OutQuint);
        addCurveRow("sinusoidal", I::Sinusoidal, Out, false, E::OutSine);
        addCurveRow("exponential", I::Exponential, Out, false, E::OutExpo);
        addCurveRow("circular", I::Circular, Out, false, E::OutCirc);
        addCurveRow("elastic", I::Elastic, Out, false, E::OutElastic);
        addCurveRow("back", I::Back, Out, false, E::OutBack);
        addCurveRow("bounce", I::Bounce, Out, false, E::OutBounce);
        addCurveRow("quadratic inverse", I::Quadratic, Out, true, E::OutQuad);
        addCurveRow("bounce inverse", I::Bounce, Out, true, E::OutBounce);
        addCurveRow("cubic in", I::Cubic, TAnimationType::In, false, E::InCubic);
        addCurveRow("sinusoidal in-out", I::Sinusoidal, TAnimationType::InOut, false, E::InOutSine);
    }

    void curveValues()
    {
        QFETCH(TInterpolationType, interpolation);
        QFETCH(TAnimationType, type);
        QFETCH(bool, inverse);
        QFETCH(QEasingCurve::Type, curve);

        Rig rig;
        // 0 to 360 degrees over 5 s; for example, linear at 1.25 s gives 90, and inverse quadratic
        // at 1.25 s gives progress 0.75, OutQuad 0.9375 and 337.5.
        rig.setRun(0, 360, 5);
        rig.animation.setInterpolation(interpolation);
        rig.animation.setAnimationType(type);
        rig.animation.setInverse(inverse);
        // start + (stop - start) * ease(p), p = t / duration or 1 - t / duration inverse; ease is
        // QEasingCurve's own curve.
        const auto expected = [&](double seconds) {
            const double progress = inverse ? 1 - seconds / 5 : seconds / 5;
            return 360 * QEasingCurve(curve).valueForProgress(progress);
        };

        // Enabling must set the value for time 0 at once, with no advance; for an inverse run that
        // is 360.
        rig.animation.setEnabled(true);
        COMPARE_NEAR(rig.value(), expected(0));
        double time = 0;
        for (const double fraction : {0.25, 0.5, 0.9}) {
            // Advances by the difference from the last frame, so the total elapsed time is 1.25,
            // 2.5 and then 4.5 s.
            rig.clock.advance(5 * fraction - time);
            time = 5 * fraction;
            COMPARE_NEAR(rig.value(), expected(time));
        }
    }

    // One row per kProperties entry, named by its path.
    void animationDrivesTheNamedProperty_data()
    {
        QTest::addColumn<int>("property");
        for (int i = 0; i < int(std::size(kProperties)); ++i)
            QTest::newRow(kProperties[i].path) << i;
    }

    void animationDrivesTheNamedProperty()
    {
        QFETCH(int, property);
        const PropertyAccess &access = kProperties[property];

        Rig rig(QString::fromLatin1(access.path));
        // 2 to 10 over 4 s; after 1 s the expected value is 2 + 8 × 0.25 = 4, assuming the default
        // curve is linear.
        rig.setRun(2, 10, 4);
        // Taken before enabling, so every slot except the driven one must stay at its default.
        QList<float> expected = snapshot(rig.target);

        rig.animation.setEnabled(true);
        QVERIFY(rig.animation.running());
        rig.clock.advance(1);

        expected[property] = 4;
        QCOMPARE(snapshot(rig.target), expected);
    }

    // Enabling an already running animation must not restart it: after 1 s of a 0 to 100 run over
    // 4 s the value stays 25, and one more second gives 50.
    void enablingARunningAnimationKeepsItsTime()
    {
        Rig rig;
        rig.setRun(0, 100, 4);
        rig.animation.setEnabled(true);
        rig.clock.advance(1);

        rig.animation.setEnabled(true);
        QCOMPARE(rig.animation.currentTime(), 1.0);
        COMPARE_NEAR(rig.value(), 25);

        rig.clock.advance(1);
        QCOMPARE(rig.animation.currentTime(), 2.0);
        COMPARE_NEAR(rig.value(), 50);
    }

    // Disabling jumps to the run's end value: the stop value normally, the start value when
    // inverse, looping or not.
    void disablingLeavesTheEndValue_data()
    {
        QTest::addColumn<bool>("inverse");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<float>("expected");

        addStopRow("stopped mid-run ends at the stop value", false, false, 1, 100);
        // Even with no time elapsed, disabling still writes the stop value of 100.
        addStopRow("stopped right at the start ends at the stop value", false, false, 0, 100);
        addStopRow("inverse ends at the start value", true, false, 1, 20);
        addStopRow("looping run ends at the stop value", false, true, 5, 100);
        addStopRow("inverse looping run ends at the start value", true, true, 5, 20);
    }

    void disablingLeavesTheEndValue()
    {
        QFETCH(bool, inverse);
        QFETCH(bool, loop);
        QFETCH(double, elapsed);
        QFETCH(float, expected);

        Rig rig;
        rig.setRun(20, 100, 4);
        rig.animation.setInverse(inverse);
        rig.animation.setLoop(loop);
        rig.animation.setEnabled(true);
        rig.clock.advance(elapsed);

        rig.animation.setEnabled(false);
        COMPARE_NEAR(rig.value(), expected);
        QVERIFY(!rig.animation.running());

        // After disabling, further frames must leave the value alone.
        rig.clock.advance(1);
        COMPARE_NEAR(rig.value(), expected);
    }

    // Disabling and enabling again restarts the time at 0: the value is 20, and 40 after 1 s.
    void enablingAgainStartsOver()
    {
        Rig rig;
        rig.setRun(20, 100, 4);
        rig.animation.setEnabled(true);
        rig.clock.advance(3);
        rig.animation.setEnabled(false);

        rig.animation.setEnabled(true);
        QCOMPARE(rig.animation.currentTime(), 0.0);
        COMPARE_NEAR(rig.value(), 20);
        rig.clock.advance(1);
        COMPARE_NEAR(rig.value(), 40);
    }

    // Frames are successive advance() steps; time is the expected currentTime, checked only while
    // the run is still going.
    void endOfRun_data()
    {
        QTest::addColumn<bool>("inverse");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<QList<double>>("frames");
        QTest::addColumn<float>("value");
        QTest::addColumn<bool>("running");
        QTest::addColumn<double>("time");

        // Linear from 20 to 100 in 4 s: 20 + 20 per second.
        addEndRow("without loop the run stops at the stop value", false, false, {3, 2}, 100, false, 0);
        // Landing exactly on the 4 s end also ends a run that does not loop.
        addEndRow("without loop the run stops exactly at the end", false, false, {4}, 100, false, 0);
        addEndRow("inverse without loop stops at the start value", true, false, {5}, 20, false, 0);
        // 3 + 2 = 5 s wraps to 1 s, which gives 20 + 20 = 40.
        addEndRow("loop wraps the time past the end", false, true, {3, 2}, 40, true, 1);
        // 9 s wraps to 1 s within a single frame, past two whole runs.
        addEndRow("loop wraps several runs in one frame", false, true, {9}, 40, true, 1);
        // 7 s wraps to 3 s, giving 80.
        addEndRow("loop goes on after wrapping", false, true, {3, 2, 2}, 80, true, 3);
        // An inverse run at 1 s has progress 0.75, so 20 + 80 × 0.75 = 80.
        addEndRow("inverse loop wraps too", true, true, {5}, 80, true, 1);
    }

    void endOfRun()
    {
        QFETCH(bool, inverse);
        QFETCH(bool, loop);
        QFETCH(QList<double>, frames);
        QFETCH(float, value);
        QFETCH(bool, running);
        QFETCH(double, time);

        Rig rig;
        rig.setRun(20, 100, 4);
        rig.animation.setInverse(inverse);
        rig.animation.setLoop(loop);
        rig.animation.setEnabled(true);
        for (const double seconds : frames)
            rig.clock.advance(seconds);

        COMPARE_NEAR(rig.value(), value);
        QCOMPARE(rig.animation.running(), running);
        if (running) {
            COMPARE_NEAR(rig.animation.currentTime(), time);
        } else {
            // A finished run no longer moves the property.
            rig.target.setRotationAngleY(-1);
            // Sets the property by hand and advances, so any write from the finished animation
            // would overwrite the -1.
            rig.clock.advance(1);
            QCOMPARE(rig.value(), -1.0f);
        }
    }

    // Each path names no property that kProperties offers.
    void pathNamingNothingDoesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("unknown property") << QStringLiteral("Nonsense");
        QTest::newRow("unknown component") << QStringLiteral("RotationAngle.Q");
        QTest::newRow("empty path") << QString();
        QTest::newRow("component missing") << QStringLiteral("Position");
    }

    void pathNamingNothingDoesNothing()
    {
        QFETCH(QString, path);

        Rig rig(path);
        rig.setRun(20, 100, 4);
        // Looping, so a run that had wrongly started would still be moving after one second.
        rig.animation.setLoop(true);
        const QList<float> untouched = snapshot(rig.target);

        rig.animation.setEnabled(true);
        // The animation counts as enabled but never runs with a path that matches nothing.
        QVERIFY(rig.animation.enabled());
        QVERIFY(!rig.animation.running());
        rig.clock.advance(1);
        QCOMPARE(snapshot(rig.target), untouched);
        // Disabling writes no end value either, since there is no property to write it to.
        rig.animation.setEnabled(false);
        QCOMPARE(snapshot(rig.target), untouched);
    }

    // The duration and curve are swapped after some time has passed; the new values apply only
    // from the next frame onwards.
    void newCurveOrDurationTakesEffectNextFrame_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<float>("duration");
        QTest::addColumn<TInterpolationType>("curve");
        QTest::addColumn<double>("after");
        QTest::addColumn<float>("value");
        QTest::addColumn<bool>("running");

        // From 0 to 100 in 4 s, Out curves.
        addRetimeRow("longer duration", 1, 8, TInterpolationType::Linear, 1, 25, true);
        // 1 + 0.5 = 1.5 s of a 2 s run gives 75; 1 + 1 = 2 s of an 8 s run gives 25 in the row
        // above.
        addRetimeRow("shorter duration", 1, 2, TInterpolationType::Linear, 0.5, 75, true);
        // 2 s of 4 s is progress 0.5, and OutQuad(0.5) is 0.75, giving 75.
        addRetimeRow("new curve", 1, 4, TInterpolationType::Quadratic, 1,
                     float(100 * QEasingCurve(QEasingCurve::OutQuad).valueForProgress(0.5)), true);
        // 3.1 s is past the new 2 s duration, so the run ends at the stop value of 100 and stops
        // running.
        addRetimeRow("duration shorter than the time gone ends the run", 3, 2, TInterpolationType::Linear, 0.1, 100,
                     false);
    }

    void newCurveOrDurationTakesEffectNextFrame()
    {
        QFETCH(double, before);
        QFETCH(float, duration);
        QFETCH(TInterpolationType, curve);
        QFETCH(double, after);
        QFETCH(float, value);
        QFETCH(bool, running);

        Rig rig;
        rig.setRun(0, 100, 4);
        rig.animation.setAnimationType(TAnimationType::Out);
        rig.animation.setEnabled(true);
        rig.clock.advance(before);
        const float valueBefore = rig.value();

        // Neither setter alone may move the time or rewrite the property; the next two checks
        // confirm that.
        rig.animation.setDuration(duration);
        rig.animation.setInterpolation(curve);
        QCOMPARE(rig.animation.currentTime(), before);
        QCOMPARE(rig.value(), valueBefore);

        rig.clock.advance(after);
        COMPARE_NEAR(rig.value(), value);
        QCOMPARE(rig.animation.running(), running);
        if (running)
            COMPARE_NEAR(rig.animation.currentTime(), before + after);
    }

    void animationOutlivingItsParentDrivesNothing()
    {
        AnimationClock clock;
        clock.setAutoRun(false);
        FloatAnimation animation(QStringLiteral("animation"), &clock);
        // Heap-owned so that it can be destroyed while the animation lives on.
        auto target = std::make_unique<Object3D>();
        animation.setParent(target.get());
        animation.setPropertyName(QStringLiteral("Width"));
        animation.setStartValue(1);
        animation.setStopValue(5);
        animation.setLoop(true);
        animation.setEnabled(true);
        clock.advance(0.1);

        // Destroying the parent detaches the animation rather than deleting it, as
        // destroyingNodeUnhooksIt also shows for nodes.
        target.reset();
        QCOMPARE(animation.parent(), nullptr);
        // Later frames, and the end value of a stop, must not reach the destroyed object.
        clock.advance(0.1);
        QVERIFY(!animation.running());
        // Disabling would normally write the end value, and enabling would restart the run; with
        // no parent, neither may run.
        animation.setEnabled(false);
        animation.setEnabled(true);
        QVERIFY(!animation.running());
    }

    void animationMovedToAnotherParentDrivesThatOne()
    {
        // Opacity runs 0 to 1 over 4 s, so 0.25 after 1 s and 0.5 after 2 s.
        Rig rig(QStringLiteral("Opacity"));
        rig.setRun(0, 1, 4);
        rig.animation.setEnabled(true);
        rig.clock.advance(1);
        Object3D other;

        // From here on the run continues on other at the same time; target keeps the 0.25 it had
        // before the move.
        rig.animation.setParent(&other);
        rig.clock.advance(1);

        COMPARE_NEAR(rig.target.opacity(), 0.25);
        COMPARE_NEAR(other.opacity(), 0.5);
    }
};

// Builds main without a GUI application; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(SceneTest)
#include "scene_test.moc"
