// The ray tests that picking rests on: a shape is picked only where a ray meets one of its triangles.
#include "platform/view3d/raygeometry.h"

#include <QtTest>
#include <array>
#include <cmath>

using namespace platform::view3d;

// Lets data rows carry whole meshes through QFETCH.
Q_DECLARE_METATYPE(platform::view3d::MeshData)

namespace {

// A negative distance stands for no hit, both here as the expected value and, as meets reads it,
// in any result.
constexpr double miss = -1;

// A triangle in no axis plane, so that no row holds by a lucky zero.
const QVector3D a(0.2f, -0.3f, 0.1f);
const QVector3D b(0.9f, 0.1f, -0.2f);
const QVector3D c(-0.1f, 0.6f, 0.4f);
// Unit normal by the right-hand rule for the order a, b, c. towardTheFront runs against it, so a
// ray along it meets the side the normal points out of.
const QVector3D normal = QVector3D::crossProduct(b - a, c - a).normalized();
const QVector3D towardTheFront = -normal;
// Mostly along -normal but tilted toward b, so the ray still crosses the plane, at an angle.
const QVector3D slanted = -normal + 0.7f * (b - a).normalized();

// The point u of the way along ab and v of the way along ac.
QVector3D pointOf(double u, double v)
{
    return a + float(u) * (b - a) + float(v) * (c - a);
}

// Where a ray starts that meets the triangle's plane at pointOf(u, v) after `distance` times `direction`.
QVector3D aimedAt(double u, double v, const QVector3D &direction, double distance = 2)
{
    return pointOf(u, v) - float(distance) * direction;
}

// Whether a ray met its target at the distance expected, or missed where a miss is expected.
bool meets(double actual, double expected)
{
    // Any negative result counts as a miss; a hit must match the expected distance within 1e-5.
    return expected < 0 ? actual < 0 : std::abs(actual - expected) < 1e-5;
}

QString metAt(double distance)
{
    return QStringLiteral("met at %1").arg(distance);
}

MeshData meshOf(const std::vector<QVector3D> &corners)
{
    // Each three corners become a triangle of its own, with three new vertices, a +Z normal and
    // default texture coordinates.
    MeshData mesh;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        const quint32 first = mesh.addVertex(corners[i], {0, 0, 1}, {});
        mesh.addVertex(corners[i + 1], {0, 0, 1}, {});
        mesh.addVertex(corners[i + 2], {0, 0, 1}, {});
        // addVertex returns the new vertex's index, so the next two vertices are first + 1 and
        // first + 2.
        mesh.addTriangle(first, first + 1, first + 2);
    }
    return mesh;
}

} // namespace

// A Qt Test class; each _data slot fills the rows that its partner slot runs on.
class RayGeometryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rayMeetsATriangleOnlyInsideIt_data();
    void rayMeetsATriangleOnlyInsideIt();
    void rayMeetsTheNearestTriangleOfAMesh_data();
    void rayMeetsTheNearestTriangleOfAMesh();
    void rayMeetsTheUnitBox_data();
    void rayMeetsTheUnitBox();
};

void RayGeometryTest::rayMeetsATriangleOnlyInsideIt_data()
{
    QTest::addColumn<QVector3D>("origin");
    QTest::addColumn<QVector3D>("direction");
    QTest::addColumn<double>("distance");

    // u and v weight ab and ac, so a point is inside when u ≥ 0, v ≥ 0 and u + v ≤ 1. For example,
    // (0.48, 0.48) sums to 0.96 and is inside, while (0.51, 0.51) sums to 1.02 and is just past
    // bc.
    QTest::addRow("inside, by corner a") << aimedAt(0.05, 0.05, towardTheFront) << towardTheFront << 2.0;
    QTest::addRow("inside, by corner b") << aimedAt(0.9, 0.05, towardTheFront) << towardTheFront << 2.0;
    QTest::addRow("inside, by corner c") << aimedAt(0.05, 0.9, towardTheFront) << towardTheFront << 2.0;
    QTest::addRow("inside, by the middle of bc") << aimedAt(0.48, 0.48, towardTheFront) << towardTheFront << 2.0;
    QTest::addRow("just outside ab") << aimedAt(0.5, -0.02, towardTheFront) << towardTheFront << miss;
    QTest::addRow("just outside ac") << aimedAt(-0.02, 0.5, towardTheFront) << towardTheFront << miss;
    QTest::addRow("just outside bc") << aimedAt(0.51, 0.51, towardTheFront) << towardTheFront << miss;
    QTest::addRow("beyond corner b") << aimedAt(1.1, 0.05, towardTheFront) << towardTheFront << miss;
    QTest::addRow("beyond corner c") << aimedAt(0.05, 1.1, towardTheFront) << towardTheFront << miss;
    // (0.7, 0.8) lies in the parallelogram spanned by ab and ac, but u + v = 1.5 is past bc.
    QTest::addRow("in the parallelogram on ab and ac, outside the triangle")
        << aimedAt(0.7, 0.8, towardTheFront) << towardTheFront << miss;
    // A ray from the normal's side must hit as well; the result does not depend on which side is
    // met.
    QTest::addRow("from behind") << aimedAt(0.3, 0.3, normal) << normal << 2.0;
    QTest::addRow("slanted") << aimedAt(0.3, 0.3, slanted) << slanted << 2.0;
    // Starting 2 above pointOf(0.3, 0.3), the slanted ray reaches the plane 1.4 further along ab.
    // Since |ab| ≈ 0.86, that is near u = 1.93, past b.
    QTest::addRow("slanted, from over the triangle to beside it") << pointOf(0.3, 0.3) + 2 * normal << slanted << miss;
    // The origin is 0.5 × 4 = 2 units from the plane, and the expected result is 0.5: distances
    // count in multiples of direction, not in length.
    QTest::addRow("distance in units of the direction")
        << aimedAt(0.3, 0.3, 4 * towardTheFront, 0.5) << 4 * towardTheFront << 0.5;
    // The plane lies 2 behind the origin, so a crossing at -2 must be reported as a miss.
    QTest::addRow("behind the origin") << aimedAt(0.3, 0.3, towardTheFront, -2) << towardTheFront << miss;
    QTest::addRow("parallel to the plane, off it") << pointOf(0.3, 0.3) + normal << b - a << miss;
    // A ray lying in the plane counts as a miss even though it runs across the triangle.
    QTest::addRow("along the plane, across the triangle") << pointOf(0.3, 0.3) - (b - a) << b - a << miss;
}

void RayGeometryTest::rayMeetsATriangleOnlyInsideIt()
{
    QFETCH(QVector3D, origin);
    QFETCH(QVector3D, direction);
    QFETCH(double, distance);
    // The order of the corners, and with it the side the triangle faces, changes nothing.
    for (const auto &corners : {std::array{a, b, c}, std::array{a, c, b}, std::array{b, c, a}}) {
        // Each corner order yields the same result, whichever way the triangle winds.
        const double met = hitTriangle(origin, direction, corners[0], corners[1], corners[2]);
        QVERIFY2(meets(met, distance), qPrintable(metAt(met)));
    }
}

void RayGeometryTest::rayMeetsTheNearestTriangleOfAMesh_data()
{
    QTest::addColumn<MeshData>("mesh");
    QTest::addColumn<double>("distance");

    // Every row's ray starts at (0.5, 0.5, 3) and runs down Z.
    const std::vector<QVector3D> low{{0, 0, -1}, {1, 0, -1}, {0, 1, -1}};
    const std::vector<QVector3D> high{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    const std::vector<QVector3D> behind{{0, 0, 4}, {1, 0, 4}, {0, 1, 4}};
    const auto both = [](std::vector<QVector3D> first, const std::vector<QVector3D> &second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    // The low triangle at z = -1 is 4 away and the high one at z = 1 is 2 away. The nearer must
    // win whatever order the mesh lists them in.
    QTest::addRow("the nearer of two, listed first") << meshOf(both(high, low)) << 2.0;
    QTest::addRow("the nearer of two, listed last") << meshOf(both(low, high)) << 2.0;
    // The triangle at z = 4 lies behind the origin at z = 3 and is ignored, which leaves the low
    // one at 4.
    QTest::addRow("one ahead, one behind the origin") << meshOf(both(low, behind)) << 4.0;
    // (0.5, 0.5) lies on the diagonal that both triangles share, and the ray must not pass between
    // them.
    QTest::addRow("on the edge that two triangles share")
        << meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}) << 3.0;
    // (0.5, 0.5) falls in the gap: the first triangle covers only x + y ≤ 0.4, and the second only
    // x + y ≥ 1.6.
    QTest::addRow("between two triangles")
        << meshOf({{0, 0, 0}, {0.4f, 0, 0}, {0, 0.4f, 0}, {1, 1, 0}, {0.6f, 1, 0}, {1, 0.6f, 0}}) << miss;
    QTest::addRow("no triangles") << MeshData() << miss;
}

void RayGeometryTest::rayMeetsTheNearestTriangleOfAMesh()
{
    QFETCH(MeshData, mesh);
    QFETCH(double, distance);
    // Every row uses the ray described at the top of the data function.
    const double met = hitMesh(mesh, QVector3D(0.5f, 0.5f, 3), QVector3D(0, 0, -1));
    QVERIFY2(meets(met, distance), qPrintable(metAt(met)));
}

void RayGeometryTest::rayMeetsTheUnitBox_data()
{
    QTest::addColumn<QVector3D>("origin");
    QTest::addColumn<QVector3D>("direction");
    QTest::addColumn<double>("distance");

    // Slanted by 0.3 a ray enters the face 0.45 from its middle; by 0.35 it passes 0.525 from it.
    QTest::addRow("from +X") << QVector3D(2, 0, 0) << QVector3D(-1, 0.3f, 0) << 1.5;
    // 0.35 × 1.5 = 0.525 passes the face's edge at 0.5, so the ray misses.
    QTest::addRow("from +X, just past the edge") << QVector3D(2, 0, 0) << QVector3D(-1, 0.35f, 0) << miss;
    QTest::addRow("from -X") << QVector3D(-2, 0, 0) << QVector3D(1, 0, -0.3f) << 1.5;
    QTest::addRow("from -X, just past the edge") << QVector3D(-2, 0, 0) << QVector3D(1, 0, -0.35f) << miss;
    QTest::addRow("from +Y") << QVector3D(0, 2, 0) << QVector3D(0, -1, 0.3f) << 1.5;
    QTest::addRow("from +Y, just past the edge") << QVector3D(0, 2, 0) << QVector3D(0, -1, 0.35f) << miss;
    QTest::addRow("from -Y") << QVector3D(0, -2, 0) << QVector3D(-0.3f, 1, 0) << 1.5;
    QTest::addRow("from -Y, just past the edge") << QVector3D(0, -2, 0) << QVector3D(-0.35f, 1, 0) << miss;
    QTest::addRow("from +Z") << QVector3D(0, 0, 2) << QVector3D(0.3f, 0, -1) << 1.5;
    QTest::addRow("from +Z, just past the edge") << QVector3D(0, 0, 2) << QVector3D(0.35f, 0, -1) << miss;
    QTest::addRow("from -Z") << QVector3D(0, 0, -2) << QVector3D(0, -0.3f, 1) << 1.5;
    QTest::addRow("from -Z, just past the edge") << QVector3D(0, 0, -2) << QVector3D(0, -0.35f, 1) << miss;
    // x = 0.45 lies between the faces x = ±0.5, so the ray enters the top face y = 0.5 after 1.5.
    QTest::addRow("parallel to two faces, between them") << QVector3D(0.45f, 2, 0) << QVector3D(0, -1, 0) << 1.5;
    QTest::addRow("parallel to two faces, outside them") << QVector3D(0.55f, 2, 0) << QVector3D(0, -1, 0) << miss;
    // The ray reaches x = -0.5 at t = 1.5, where y = 1.5, well outside the box.
    QTest::addRow("past a corner") << QVector3D(-2, 0, 0) << QVector3D(1, 1, 0) << miss;
    // A ray starting inside the box gives 0, not the distance to where it leaves.
    QTest::addRow("starting inside") << QVector3D(0.1f, 0.2f, 0.3f) << QVector3D(1, 0.5f, 0) << 0.0;
    // The ray points away from the box, so the box lies behind its origin.
    QTest::addRow("behind the origin") << QVector3D(2, 0, 0) << QVector3D(1, 0.1f, 0) << miss;
    // The face is 1.5 away and the direction has length 4, so the distance is 1.5 / 4 = 0.375.
    QTest::addRow("distance in units of the direction") << QVector3D(2, 0, 0) << QVector3D(-4, 0, 0) << 0.375;
}

void RayGeometryTest::rayMeetsTheUnitBox()
{
    QFETCH(QVector3D, origin);
    QFETCH(QVector3D, direction);
    QFETCH(double, distance);
    const double met = hitUnitBox(origin, direction);
    QVERIFY2(meets(met, distance), qPrintable(metAt(met)));
}

QTEST_MAIN(RayGeometryTest)
#include "raygeometry_test.moc"
