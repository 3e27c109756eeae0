/*
 * Checks the meshes that the shape builders and text extrusion produce, and the Qt3D geometry
 * renderer made from them. One shared table from addShapeRows feeds three general checks over
 * every shape: bounds, normals against winding, and index and texture ranges. Other tests pick a
 * face by its vertex normals and check how texture coordinates grow across it, probe glyph fills
 * at chosen XY points, or measure areas. Helpers in the anonymous namespace split the index list
 * into triangles and derive cross-product normals, areas and 2D coverage from it. The last test
 * compares the renderer's attributes and buffer bytes with the mesh, with v turned over.
 */
#include "platform/view3d/meshrenderer.h"
#include "platform/view3d/shapemeshes.h"

#include <Qt3DCore/QAttribute>
#include <Qt3DCore/QBuffer>
#include <Qt3DCore/QGeometry>
#include <QtTest>
#include <memory>

using namespace platform::view3d;
using Qt3DCore::QAttribute;

// Registers MeshData with the meta-type system so that data rows can carry whole meshes through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(platform::view3d::MeshData)

namespace {

// Absolute slack for float comparisons, used against exact box limits such as ±0.5 and texture
// limits 0 and 1.
constexpr float tolerance = 1e-4f;

// Every text test uses this one family, so glyph shapes stay the same and the fixed probe points
// below keep landing in the same places.
QFont testFont()
{
    return QFont(QStringLiteral("DejaVu Sans"));
}

// Joins the front, back and wall parts into one mesh so that the shared shape checks see the whole
// extruded text at once.
MeshData wholeText(const QString &text)
{
    const TextMeshes parts = textMeshes(text, testFont());
    MeshData mesh = parts.front;
    mesh.append(parts.back);
    mesh.append(parts.shaft);
    return mesh;
}

// A plane followed by its back faces, so that one shared row checks that a two-sided plane still
// passes the normal and winding checks.
MeshData twoSidedPlane()
{
    MeshData mesh = planeMesh();
    mesh.append(backFacesOf(mesh));
    return mesh;
}

struct Triangle
{
    // Three indices into the mesh's vertices, in index-list order, which fixes the triangle's
    // winding.
    int vertex[3];
};

std::vector<Triangle> trianglesOf(const MeshData &mesh)
{
    std::vector<Triangle> triangles;
    // Reads the index list three at a time. The i + 2 bound stops before a trailing partial
    // triangle, and it never underflows on a short list the way i - 2 would.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        triangles.push_back({{int(mesh.indices[i]), int(mesh.indices[i + 1]), int(mesh.indices[i + 2])}});
    return triangles;
}

QVector3D geometricNormal(const MeshData &mesh, const Triangle &t)
{
    const QVector3D a = mesh.position(t.vertex[0]);
    // Cross product of the two edges leaving the first vertex. Its direction follows the winding:
    // counter-clockwise seen from a side points toward that side. Its length is twice the area,
    // which triangleArea relies on.
    return QVector3D::crossProduct(mesh.position(t.vertex[1]) - a, mesh.position(t.vertex[2]) - a);
}

float cross2d(QVector2D a, QVector2D b)
{
    // Z part of the 3D cross product of two XY vectors. It is positive when b turns
    // counter-clockwise from a; for example, a = (1, 0) and b = (0, 1) give 1.
    return a.x() * b.y() - a.y() * b.x();
}

// Whether any triangle of a +Z facing mesh covers the point (x, y).
bool covers(const MeshData &front, QVector2D p)
{
    for (const Triangle &t : trianglesOf(front)) {
        const QVector2D a = front.position(t.vertex[0]).toVector2D();
        const QVector2D b = front.position(t.vertex[1]).toVector2D();
        const QVector2D c = front.position(t.vertex[2]).toVector2D();
        // p is covered when it lies left of, or on, each edge taken in order. This holds only for
        // triangles wound counter-clockwise in XY, that is, those facing +Z, so a clockwise
        // triangle covers nothing here. A point on an edge counts as covered.
        if (cross2d(b - a, p - a) >= 0 && cross2d(c - b, p - b) >= 0 && cross2d(a - c, p - c) >= 0)
            return true;
    }
    return false;
}

float triangleArea(const MeshData &mesh, const Triangle &t)
{
    // Half the cross product's length; a right triangle with legs 1 and 1 has a cross product of
    // length 1 and an area of 0.5.
    return geometricNormal(mesh, t).length() / 2;
}

} // namespace

// A Qt Test class. Each private slot runs as a test, and a slot ending in _data fills a table that
// its partner slot is run on, once per row.
class MeshesTest : public QObject
{
    Q_OBJECT

private:
    // Fills the table shared by the three general checks. Each row gives a shape, whether it lies
    // flat at z = 0, and whether it is convex about the origin, which switches on the
    // outward-normal check.
    void addShapeRows();

private Q_SLOTS:
    void fillsTheUnitBox_data() { addShapeRows(); }
    void fillsTheUnitBox();
    void normalsAreUnitAndAgreeWithWinding_data() { addShapeRows(); }
    void normalsAreUnitAndAgreeWithWinding();
    void texCoordsAndIndicesAreInRange_data() { addShapeRows(); }
    void texCoordsAndIndicesAreInRange();

    void flatFacesAreUpright_data();
    void flatFacesAreUpright();
    void wrappedPictureFacesTheViewer_data();
    void wrappedPictureFacesTheViewer();
    void diskTopIsPlanarMappedWithItsTopAtTheBack();
    void roundCubeKeepsItsRadiusFromTheInnerBox_data();
    void roundCubeKeepsItsRadiusFromTheInnerBox();

    void blankTextGivesEmptyMeshes_data();
    void blankTextGivesEmptyMeshes();
    void textHasFrontBackAndShaft();
    void textFillLeavesCountersOpen_data();
    void textFillLeavesCountersOpen();
    void textFrontAreaExcludesCounters();
    void textShaftNormalsPointOutOfTheLetters();
    void textWallsAreCreasedOnlyAtCorners_data();
    void textWallsAreCreasedOnlyAtCorners();

    void rendererCarriesTheMesh_data();
    void rendererCarriesTheMesh();
};

void MeshesTest::addShapeRows()
{
    QTest::addColumn<MeshData>("mesh");
    QTest::addColumn<bool>("flatInZ");
    QTest::addColumn<bool>("convex");

    QTest::newRow("cube") << cubeMesh() << false << true;
    QTest::newRow("sphere") << sphereMesh() << false << true;
    QTest::newRow("cone") << coneMesh() << false << true;
    QTest::newRow("round cube") << roundCubeMesh() << false << true;
    // A radius of 0.5 leaves no flat faces, the far end of the radius range, as the radius test's
    // "half, a ball" row shows.
    QTest::newRow("round cube, large radius") << roundCubeMesh(0.5f, 4) << false << true;
    // The plane lies in z = 0, so both Z extremes must be 0. It is not convex, because its +Z
    // normal is perpendicular to every position, so the outward dot product would be 0 and fail.
    QTest::newRow("plane") << planeMesh() << true << false;
    QTest::newRow("plane with its back") << twoSidedPlane() << true << false;
    QTest::newRow("disk") << diskMesh() << false << true;
    QTest::newRow("disk with rings") << diskMesh(24, 4) << false << true;
    // Text is not convex: walls inside counters face toward the middle.
    QTest::newRow("text") << wholeText(QStringLiteral("ABC")) << false << false;
}

void MeshesTest::fillsTheUnitBox()
{
    QFETCH(MeshData, mesh);
    QFETCH(bool, flatInZ);

    QVERIFY(!mesh.isEmpty());
    // Starting low above and high below any allowed value lets the first vertex set both. The mesh
    // must then fit within ±0.5 and also reach it.
    QVector3D low(1, 1, 1), high(-1, -1, -1);
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const QVector3D p = mesh.position(i);
        for (int axis = 0; axis < 3; ++axis) {
            QVERIFY2(std::abs(p[axis]) <= 0.5f + tolerance, qPrintable(QStringLiteral("vertex %1").arg(i)));
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        // A flat mesh must have z = 0 at both ends. Every other mesh must touch -0.5 and +0.5 on
        // each axis, so a mesh that fits but is smaller fails.
        const float reach = (axis == 2 && flatInZ) ? 0.0f : 0.5f;
        QVERIFY2(std::abs(low[axis] + reach) < tolerance, qPrintable(QStringLiteral("low on axis %1").arg(axis)));
        QVERIFY2(std::abs(high[axis] - reach) < tolerance, qPrintable(QStringLiteral("high on axis %1").arg(axis)));
    }
}

void MeshesTest::normalsAreUnitAndAgreeWithWinding()
{
    QFETCH(MeshData, mesh);
    QFETCH(bool, convex);

    for (int i = 0; i < mesh.vertexCount(); ++i) {
        QVERIFY2(std::abs(mesh.normal(i).length() - 1) < tolerance, qPrintable(QStringLiteral("vertex %1").arg(i)));
        // For a convex shape centred on the origin, an outward normal has a positive dot product
        // with its position. For example, the cube corner (0.5, 0.5, 0.5) with normal (0, 0, 1)
        // gives 0.5.
        if (convex)
            QVERIFY2(QVector3D::dotProduct(mesh.normal(i), mesh.position(i)) > 0,
                     qPrintable(QStringLiteral("vertex %1 points inward").arg(i)));
    }
    for (const Triangle &t : trianglesOf(mesh)) {
        const QVector3D facing = geometricNormal(mesh, t);
        // A triangle without area has no facing to compare, so it is rejected outright.
        QVERIFY2(facing.length() > 1e-9f, "triangle without area");
        for (int v : t.vertex) {
            // The 0.1 threshold lets smooth vertex normals lean well away from the flat face, as
            // on a sphere. It still catches triangles wound the wrong way, whose dot product is
            // negative.
            QVERIFY2(QVector3D::dotProduct(facing.normalized(), mesh.normal(v)) > 0.1f,
                     qPrintable(QStringLiteral("triangle at vertex %1 is wound against its normal").arg(v)));
        }
    }
}

void MeshesTest::texCoordsAndIndicesAreInRange()
{
    QFETCH(MeshData, mesh);

    // Each vertex takes floatsPerVertex floats and each triangle takes three indices; a remainder
    // would mean a partial vertex or a partial triangle.
    QCOMPARE(mesh.vertices.size() % MeshData::floatsPerVertex, 0u);
    QCOMPARE(mesh.indices.size() % 3, 0u);
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const QVector2D uv = mesh.texCoord(i);
        QVERIFY2(uv.x() >= -tolerance && uv.x() <= 1 + tolerance && uv.y() >= -tolerance && uv.y() <= 1 + tolerance,
                 qPrintable(QStringLiteral("vertex %1 at u %2, v %3").arg(i).arg(uv.x()).arg(uv.y())));
    }
    // Every index must name an existing vertex.
    for (quint32 index : mesh.indices)
        QVERIFY(index < quint32(mesh.vertexCount()));
}

// Each row names a face by its outward normal and by the direction that should be up in its
// picture. Top faces have -Z as up, so seen from above the back edge is the picture's top.
void MeshesTest::flatFacesAreUpright_data()
{
    QTest::addColumn<MeshData>("mesh");
    QTest::addColumn<QVector3D>("facing");
    QTest::addColumn<QVector3D>("up");

    const QVector3D x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    QTest::newRow("cube front") << cubeMesh() << z << y;
    QTest::newRow("cube back") << cubeMesh() << -z << y;
    QTest::newRow("cube right") << cubeMesh() << x << y;
    QTest::newRow("cube left") << cubeMesh() << -x << y;
    QTest::newRow("cube top") << cubeMesh() << y << -z;
    QTest::newRow("cube bottom") << cubeMesh() << -y << z;
    QTest::newRow("plane") << planeMesh() << z << y;
    QTest::newRow("round cube front") << roundCubeMesh() << z << y;
    QTest::newRow("round cube back") << roundCubeMesh() << -z << y;
    QTest::newRow("disk top") << diskMesh() << y << -z;
    const TextMeshes text = textMeshes(QStringLiteral("ABC"), testFont());
    QTest::newRow("text front") << text.front << z << y;
    QTest::newRow("text back") << text.back << -z << y;
}

void MeshesTest::flatFacesAreUpright()
{
    QFETCH(MeshData, mesh);
    QFETCH(QVector3D, facing);
    QFETCH(QVector3D, up);

    // Looking at the face from outside with `up` upward, this way is right.
    const QVector3D right = QVector3D::crossProduct(up, facing);
    // Counts the triangles found on the face, so a row whose face has no triangles fails instead
    // of passing with nothing checked.
    int checked = 0;
    for (const Triangle &t : trianglesOf(mesh)) {
        // A triangle belongs to the face only if all three vertex normals are within about 2.6
        // degrees of facing (acos 0.999). This skips rounded edges and walls.
        if (!std::all_of(std::begin(t.vertex), std::end(t.vertex),
                         [&](int v) { return QVector3D::dotProduct(mesh.normal(v), facing) > 0.999f; }))
            continue;
        ++checked;
        // For every ordered pair of corners: if a lies further to the right than b, a's u must be
        // larger, and if a lies higher, a's v must be larger. For the cube front, right = y × z =
        // (1, 0, 0). Pairs level on an axis are not checked on it.
        for (int a : t.vertex) {
            for (int b : t.vertex) {
                const QVector3D d = mesh.position(a) - mesh.position(b);
                const QVector2D duv = mesh.texCoord(a) - mesh.texCoord(b);
                if (QVector3D::dotProduct(d, right) > tolerance)
                    QVERIFY2(duv.x() > 0, "u does not grow to the right");
                if (QVector3D::dotProduct(d, up) > tolerance)
                    QVERIFY2(duv.y() > 0, "v does not grow upward");
            }
        }
    }
    QVERIFY(checked > 0);
}

// Sphere and cone wrap a picture around their sides.
void MeshesTest::wrappedPictureFacesTheViewer_data()
{
    QTest::addColumn<MeshData>("mesh");

    QTest::newRow("sphere") << sphereMesh();
    QTest::newRow("cone") << coneMesh();
}

void MeshesTest::wrappedPictureFacesTheViewer()
{
    QFETCH(MeshData, mesh);

    bool sawMiddle = false;
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const QVector3D p = mesh.position(i);
        // Only the wrapped side, away from the poles, apex and base cap.
        if (std::abs(mesh.normal(i).y()) > 0.9f || p.z() < 0.1f)
            continue;
        // On the wrapped side, vertices on x = 0 (z ≥ 0.1, the front) must sit at u = 0.5.
        // Vertices with x > 0 must have u above 0.5, so seen from +Z the picture reads left to
        // right.
        const float u = mesh.texCoord(i).x();
        if (std::abs(p.x()) < tolerance) {
            QCOMPARE_LT(std::abs(u - 0.5f), tolerance);
            sawMiddle = true;
        } else {
            QVERIFY2((u > 0.5f) == (p.x() > 0), "picture mirrored on the front");
        }
    }
    // At least one vertex on the middle line must be seen, or the mirroring check has nothing to
    // anchor it.
    QVERIFY(sawMiddle);

    for (const Triangle &t : trianglesOf(mesh)) {
        for (int a : t.vertex) {
            for (int b : t.vertex) {
                // Along each triangle edge on the side (normal mostly horizontal), the higher
                // vertex must carry the larger v.
                if (std::abs(mesh.normal(a).y()) < 0.9f && mesh.position(a).y() > mesh.position(b).y() + tolerance)
                    QVERIFY2(mesh.texCoord(a).y() > mesh.texCoord(b).y(), "v does not grow upward");
            }
        }
    }
}

void MeshesTest::diskTopIsPlanarMappedWithItsTopAtTheBack()
{
    const MeshData mesh = diskMesh();
    bool sawBack = false, sawRight = false, sawCentre = false;
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        // Only vertices of the top face, whose normal points straight up, are checked.
        if (mesh.normal(i).y() < 0.999f)
            continue;
        const QVector3D p = mesh.position(i);
        const QVector2D uv = mesh.texCoord(i);
        // The top face is mapped flat: u = x + 0.5 and v = 0.5 - z. So the back rim z = -0.5 gets
        // v = 1, and the centre gets (0.5, 0.5).
        QCOMPARE_LT(std::abs(uv.x() - (p.x() + 0.5f)), tolerance);
        QCOMPARE_LT(std::abs(uv.y() - (0.5f - p.z())), tolerance);
        // The three flags make sure the mapping really reaches the back rim, the right rim and the
        // centre, not just a few vertices near the middle.
        sawBack = sawBack || (std::abs(p.z() + 0.5f) < tolerance && std::abs(uv.y() - 1) < tolerance);
        sawRight = sawRight || (std::abs(p.x() - 0.5f) < tolerance && std::abs(uv.x() - 1) < tolerance);
        sawCentre = sawCentre ||
                    (QVector2D(p.x(), p.z()).length() < tolerance && (uv - QVector2D(0.5f, 0.5f)).length() < tolerance);
    }
    QVERIFY(sawBack);
    QVERIFY(sawRight);
    QVERIFY(sawCentre);
}

void MeshesTest::roundCubeKeepsItsRadiusFromTheInnerBox_data()
{
    QTest::addColumn<float>("radius");

    QTest::newRow("default") << 0.1f;
    QTest::newRow("quarter") << 0.25f;
    QTest::newRow("half, a ball") << 0.5f;
}

void MeshesTest::roundCubeKeepsItsRadiusFromTheInnerBox()
{
    QFETCH(float, radius);

    const MeshData mesh = roundCubeMesh(radius, 6);
    // Every vertex must lie exactly radius away from an inner box of half-size 0.5 - radius. For
    // radius 0.1 the inner box is 0.4, and the face vertex (0, 0, 0.5) clamps to (0, 0, 0.4), 0.1
    // away.
    const float inner = 0.5f - radius;
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const QVector3D p = mesh.position(i);
        const QVector3D nearest(std::clamp(p.x(), -inner, inner), std::clamp(p.y(), -inner, inner),
                                std::clamp(p.z(), -inner, inner));
        QCOMPARE_LT(std::abs((p - nearest).length() - radius), tolerance);
        // The normal must run from that nearest inner point to the vertex, as in (0, 0, 0.4) + (0,
        // 0, 1) × 0.1 = (0, 0, 0.5). This also holds on flat faces, where it is the face normal.
        QCOMPARE_LT((nearest + mesh.normal(i) * radius - p).length(), tolerance);
    }
}

void MeshesTest::blankTextGivesEmptyMeshes_data()
{
    QTest::addColumn<QString>("text");

    // None of these strings has a visible glyph.
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("  ");
    QTest::newRow("tab and newline") << QStringLiteral("\t\n");
}

void MeshesTest::blankTextGivesEmptyMeshes()
{
    QFETCH(QString, text);

    const TextMeshes meshes = textMeshes(text, testFont());
    QVERIFY(meshes.front.isEmpty());
    QVERIFY(meshes.back.isEmpty());
    QVERIFY(meshes.shaft.isEmpty());
    // Also checks the vertex counts, not only the emptiness test.
    QCOMPARE(meshes.front.vertexCount() + meshes.back.vertexCount() + meshes.shaft.vertexCount(), 0);
}

void MeshesTest::textHasFrontBackAndShaft()
{
    const TextMeshes meshes = textMeshes(QStringLiteral("ABC"), testFont());
    QVERIFY(!meshes.front.isEmpty());
    QVERIFY(!meshes.back.isEmpty());
    QVERIFY(!meshes.shaft.isEmpty());
    // The back carries as many triangles as the front.
    QCOMPARE(meshes.back.triangleCount(), meshes.front.triangleCount());

    // Front triangles must wind toward +Z and back ones toward -Z, so each face is seen from
    // outside.
    for (const Triangle &t : trianglesOf(meshes.front))
        QVERIFY(geometricNormal(meshes.front, t).z() > 0);
    for (const Triangle &t : trianglesOf(meshes.back))
        QVERIFY(geometricNormal(meshes.back, t).z() < 0);
    for (int i = 0; i < meshes.front.vertexCount(); ++i) {
        // Front and back sit at the box's depth limits; the loop indexes the back with the front's
        // vertex indices.
        QCOMPARE(meshes.front.position(i).z(), 0.5f);
        QCOMPARE(meshes.back.position(i).z(), -0.5f);
    }
}

void MeshesTest::textFillLeavesCountersOpen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector2D>("point");
    QTest::addColumn<bool>("filled");

    // Points are in the mesh's XY coordinates within ±0.5, so (0, 0) is the middle of the text's
    // box: O's hole, A's counter, and the gap in "I I". B's counters are probed at ±0.25 and its
    // stem near the left edge at -0.45.
    QTest::newRow("O hole") << QStringLiteral("O") << QVector2D(0, 0) << false;
    QTest::newRow("O ring") << QStringLiteral("O") << QVector2D(-0.45f, 0) << true;
    QTest::newRow("B upper counter") << QStringLiteral("B") << QVector2D(0, 0.25f) << false;
    QTest::newRow("B lower counter") << QStringLiteral("B") << QVector2D(0, -0.25f) << false;
    QTest::newRow("B stem") << QStringLiteral("B") << QVector2D(-0.45f, 0) << true;
    QTest::newRow("A counter") << QStringLiteral("A") << QVector2D(0, 0) << false;
    QTest::newRow("A crossbar") << QStringLiteral("A") << QVector2D(0, -0.2f) << true;
    QTest::newRow("between letters") << QStringLiteral("I I") << QVector2D(0, 0) << false;
}

void MeshesTest::textFillLeavesCountersOpen()
{
    QFETCH(QString, text);
    QFETCH(QVector2D, point);
    QFETCH(bool, filled);

    // covers sees only triangles wound toward +Z, which the front's triangles are.
    QCOMPARE(covers(textMeshes(text, testFont()).front, point), filled);
}

void MeshesTest::textFrontAreaExcludesCounters()
{
    const MeshData front = textMeshes(QStringLiteral("B"), testFont()).front;
    float area = 0;
    for (const Triangle &t : trianglesOf(front))
        area += triangleArea(front, t);
    // B's front area must lie between 0.3 and 1.0, the area of the unit box's face.
    QCOMPARE_GT(area, 0.3f);
    QCOMPARE_LT(area, 1.0f);
}

void MeshesTest::textShaftNormalsPointOutOfTheLetters()
{
    const TextMeshes meshes = textMeshes(QStringLiteral("ABC"), testFont());
    const MeshData &shaft = meshes.shaft;
    // A step of 1e-5 is small against a stroke's width, yet enough to move off the wall line to
    // one side or the other.
    constexpr float step = 1e-5f;
    for (const Triangle &t : trianglesOf(shaft)) {
        QVector2D centre, normal;
        for (int v : t.vertex) {
            // Takes the centroid of the wall triangle in XY, and the sum of its vertex normals as
            // its outward direction in that plane.
            centre += shaft.position(v).toVector2D() / 3;
            normal += shaft.normal(v).toVector2D();
            // Wall normals must lie in the XY plane.
            QCOMPARE(shaft.normal(v).z(), 0.0f);
        }
        normal.normalize();
        // Just outside along the normal must be empty and just inside must be filled. This checks
        // both the direction of the normal and that the wall stands on the glyph's edge.
        QVERIFY2(!covers(meshes.front, centre + normal * step), "normal points into the letter");
        QVERIFY2(covers(meshes.front, centre - normal * step), "wall not at the letter's edge");
    }
}

void MeshesTest::textWallsAreCreasedOnlyAtCorners_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("round");

    QTest::newRow("straight letters") << QStringLiteral("AEH") << false;
    QTest::newRow("round letter") << QStringLiteral("O") << true;
}

void MeshesTest::textWallsAreCreasedOnlyAtCorners()
{
    QFETCH(QString, text);
    QFETCH(bool, round);

    // A flat wall is a quad of two triangles on four vertices of its own, so there are exactly two
    // vertices per triangle. Smooth walls share vertices with their neighbours and stay below 1.5.
    const MeshData shaft = textMeshes(text, testFont()).shaft;
    // Flat walls need their own vertices; smooth ones share them with the neighbouring wall.
    if (round)
        QCOMPARE_LT(shaft.vertexCount(), shaft.triangleCount() * 3 / 2);
    else
        QCOMPARE(shaft.vertexCount(), shaft.triangleCount() * 2);
    // On straight letters every vertex normal must match its face normal. On round ones it only
    // needs to be within about 18 degrees (acos 0.95).
    const float agreement = round ? 0.95f : 0.9999f;
    for (const Triangle &t : trianglesOf(shaft)) {
        const QVector3D facing = geometricNormal(shaft, t).normalized();
        for (int v : t.vertex)
            QCOMPARE_GT(QVector3D::dotProduct(facing, shaft.normal(v)), agreement);
    }
}

void MeshesTest::rendererCarriesTheMesh_data()
{
    QTest::addColumn<MeshData>("mesh");
    QTest::addColumn<bool>("updated");

    // The first row builds the renderer straight from the cube. The others build it from a plane
    // and then update it, including to an empty mesh, so leftover plane data would show.
    QTest::newRow("made from a cube") << cubeMesh() << false;
    QTest::newRow("updated to a sphere") << sphereMesh() << true;
    QTest::newRow("updated to nothing") << MeshData() << true;
}

void MeshesTest::rendererCarriesTheMesh()
{
    QFETCH(MeshData, mesh);
    QFETCH(bool, updated);

    // The unique_ptr owns the renderer for the test's length.
    std::unique_ptr<Qt3DRender::QGeometryRenderer> renderer(makeMeshRenderer(updated ? planeMesh() : mesh));
    if (updated)
        updateMeshRenderer(renderer.get(), mesh);

    QCOMPARE(renderer->primitiveType(), Qt3DRender::QGeometryRenderer::Triangles);
    // Drawing is indexed, so the vertex count is the number of indices.
    QCOMPARE(renderer->vertexCount(), int(mesh.indices.size()));
    Qt3DCore::QGeometry *geometry = renderer->geometry();
    QVERIFY(geometry);

    // The buffer holds v turned over: textures hold their picture's top row first.
    std::vector<float> vertices = mesh.vertices;
    // Float 7 of each 8-float vertex is v: three position floats, three normal floats, then u and
    // v. For example, v = 0.25 is expected as 0.75.
    for (int i = 0; i < mesh.vertexCount(); ++i)
        vertices[std::size_t(i * MeshData::floatsPerVertex + 7)] = 1.0f - mesh.texCoord(i).y();
    const QByteArray vertexBytes(reinterpret_cast<const char *>(vertices.data()),
                                 qsizetype(vertices.size() * sizeof(float)));
    const QByteArray indexBytes(reinterpret_cast<const char *>(mesh.indices.data()),
                                qsizetype(mesh.indices.size() * sizeof(quint32)));
    // Per attribute, the expected component count and byte offset within the 32-byte interleaved
    // vertex: position at 0, normal at 12, texture coordinate at 24.
    struct Expected
    {
        QString name;
        uint size;
        uint offset;
    };
    const Expected expected[] = {{QAttribute::defaultPositionAttributeName(), 3, 0},
                                 {QAttribute::defaultNormalAttributeName(), 3, 12},
                                 {QAttribute::defaultTextureCoordinateAttributeName(), 2, 24}};
    const QList<QAttribute *> attributes = geometry->attributes();
    for (const Expected &e : expected) {
        const auto found =
            std::find_if(attributes.begin(), attributes.end(), [&](QAttribute *a) { return a->name() == e.name; });
        QVERIFY2(found != attributes.end(), qPrintable(e.name));
        const QAttribute *attribute = *found;
        QCOMPARE(attribute->attributeType(), QAttribute::VertexAttribute);
        QCOMPARE(attribute->vertexBaseType(), QAttribute::Float);
        QCOMPARE(attribute->vertexSize(), e.size);
        QCOMPARE(attribute->byteOffset(), e.offset);
        QCOMPARE(attribute->byteStride(), 32u);
        QCOMPARE(attribute->count(), uint(mesh.vertexCount()));
        // All three attributes must read the same interleaved buffer, holding exactly the expected
        // bytes.
        QCOMPARE(attribute->buffer()->data(), vertexBytes);
    }
    // The index attribute is found by its type rather than by a name.
    const auto index = std::find_if(attributes.begin(), attributes.end(),
                                    [](QAttribute *a) { return a->attributeType() == QAttribute::IndexAttribute; });
    QVERIFY(index != attributes.end());
    QCOMPARE((*index)->vertexBaseType(), QAttribute::UnsignedInt);
    QCOMPARE((*index)->count(), uint(mesh.indices.size()));
    QCOMPARE((*index)->buffer()->data(), indexBytes);
    // The bounding volume must be computed from the position attribute.
    QVERIFY(geometry->boundingVolumePositionAttribute());
    QCOMPARE(geometry->boundingVolumePositionAttribute()->name(), QAttribute::defaultPositionAttributeName());
}

// QTEST_MAIN supplies main(), which creates the application and runs every private slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MeshesTest)
#include "meshes_test.moc"
