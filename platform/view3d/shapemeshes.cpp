#include "platform/view3d/shapemeshes.h"

#include <GL/glu.h>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <numbers>
#include <span>

namespace platform::view3d {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// A cube face: its outward normal and the directions in which u and v grow. right x up = normal keeps
// the picture unmirrored seen from outside.
struct CubeFace
{
    QVector3D normal;
    QVector3D right;
    QVector3D up;
};

constexpr std::array<CubeFace, 6> cubeFaces{{
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
}};
constexpr const CubeFace &frontFace = cubeFaces[0];

constexpr std::array<float, 2> wholeFace{-0.5f, 0.5f};

struct SurfacePoint
{
    QVector3D position;
    QVector3D normal;
};

SurfacePoint flatPoint(QVector3D position, QVector3D normal)
{
    return {position, normal};
}

// Adds a grid over a cube face, crossing it at `steps` (from -0.5 to 0.5) both ways; `shape` moves each
// point of the flat face onto the surface. The whole picture spans the face.
template <typename Shape>
void addFaceGrid(MeshData &mesh, const CubeFace &face, std::span<const float> steps, Shape shape)
{
    const auto first = quint32(mesh.vertexCount());
    const auto n = quint32(steps.size());
    for (float b : steps) {
        for (float a : steps) {
            const SurfacePoint s = shape(face.normal * 0.5f + face.right * a + face.up * b, face.normal);
            mesh.addVertex(s.position, s.normal, {a + 0.5f, b + 0.5f});
        }
    }
    for (quint32 row = 0; row + 1 < n; ++row) {
        for (quint32 column = 0; column + 1 < n; ++column) {
            const quint32 i = first + row * n + column;
            mesh.addQuad(i, i + 1, i + 1 + n, i + n);
        }
    }
}

// Direction around the Y axis for texture coordinate u: the picture's middle faces +Z and u grows toward
// +X there, so the picture is not mirrored seen from outside.
QVector3D aroundY(float u)
{
    const float angle = 2 * pi * (u - 0.5f);
    return {std::sin(angle), 0, std::cos(angle)};
}

// A point of a profile swept around the Y axis, with its outward normal in the (radial, y) plane.
struct ProfilePoint
{
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

// Sweeps `profile` (called with v from 0 at the bottom to 1 at the top) around the Y axis, u as in
// aroundY(). Where the radius is zero (a pole) each slice gets its own vertex, with u in the middle of
// the slice, so the picture is pinched there instead of sheared.
template <typename Profile> void addLathe(MeshData &mesh, int slices, int stacks, Profile profile)
{
    quint32 below = 0;
    bool belowIsPole = false;
    for (int i = 0; i <= stacks; ++i) {
        const float v = float(i) / float(stacks);
        const ProfilePoint p = profile(v);
        const bool pole = p.radius < 1e-6f;
        const auto row = quint32(mesh.vertexCount());
        for (int j = 0, count = pole ? slices : slices + 1; j < count; ++j) {
            const float u = (float(j) + (pole ? 0.5f : 0.0f)) / float(slices);
            const QVector3D out = aroundY(u);
            mesh.addVertex(out * (pole ? 0.0f : p.radius) + QVector3D(0, p.y, 0),
                           (out * p.normalRadial + QVector3D(0, p.normalY, 0)).normalized(), {u, v});
        }
        for (quint32 j = 0; i > 0 && j < quint32(slices); ++j) {
            if (belowIsPole)
                mesh.addTriangle(below + j, row + j + 1, row + j);
            else if (pole)
                mesh.addTriangle(below + j, below + j + 1, row + j);
            else
                mesh.addQuad(below + j, below + j + 1, row + j + 1, row + j);
        }
        below = row;
        belowIsPole = pole;
    }
}

QVector2D topCapTexCoord(float x, float z)
{
    return {x + 0.5f, 0.5f - z};
}

QVector2D bottomCapTexCoord(float x, float z)
{
    return {x + 0.5f, z + 0.5f};
}

// A flat round cap of radius 0.5 at height y: `rings` rings of `slices` points around the centre, each
// vertex planar mapped through `texCoord(x, z)`.
template <typename TexCoord>
void addCap(MeshData &mesh, float y, bool facingUp, int slices, int rings, TexCoord texCoord)
{
    const QVector3D normal(0, facingUp ? 1 : -1, 0);
    const quint32 centre = mesh.addVertex({0, y, 0}, normal, texCoord(0.0f, 0.0f));
    const auto n = quint32(slices);
    for (int ring = 1; ring <= rings; ++ring) {
        const auto first = quint32(mesh.vertexCount());
        const float radius = 0.5f * float(ring) / float(rings);
        for (quint32 j = 0; j < n; ++j) {
            const QVector3D p = aroundY(float(j) / float(n)) * radius + QVector3D(0, y, 0);
            mesh.addVertex(p, normal, texCoord(p.x(), p.z()));
        }
        // Points in order of growing angle run counter-clockwise seen from above.
        for (quint32 j = 0; j < n; ++j) {
            const quint32 a = first + j;
            const quint32 b = first + (j + 1) % n;
            if (ring == 1 && facingUp)
                mesh.addTriangle(centre, a, b);
            else if (ring == 1)
                mesh.addTriangle(centre, b, a);
            else if (facingUp)
                mesh.addQuad(a - n, a, b, b - n);
            else
                mesh.addQuad(a - n, b - n, b, a);
        }
    }
}

// Output of one run of the GLU tessellator: the points (the input plus those it adds where edges cross)
// and the primitives as indices into them.
struct Tessellation
{
    std::vector<QPointF> points;
    std::vector<std::vector<quint32>> primitives;
    bool failed = false;
};

// Tessellates the area the contours enclose under `fillRule`. With `boundaryOnly` the primitives are the
// outlines of that area with the filled side on their left; otherwise they are lists of triangles,
// counter-clockwise seen from +Z.
Tessellation tessellate(const std::vector<std::vector<QPointF>> &contours, Qt::FillRule fillRule, bool boundaryOnly)
{
    struct Vertex
    {
        GLdouble xyz[3];
        quint32 index;
    };
    struct State
    {
        Tessellation result;
        std::deque<Vertex> vertices; // a deque, because GLU holds pointers into it

        Vertex *add(double x, double y)
        {
            result.points.emplace_back(x, y);
            return &vertices.emplace_back(Vertex{{x, y, 0}, quint32(vertices.size())});
        }
    } state;

    const std::unique_ptr<GLUtesselator, decltype(&gluDeleteTess)> tess(gluNewTess(), &gluDeleteTess);
    GLUtesselator *t = tess.get();
    gluTessProperty(t, GLU_TESS_WINDING_RULE,
                    fillRule == Qt::WindingFill ? GLU_TESS_WINDING_NONZERO : GLU_TESS_WINDING_ODD);
    gluTessProperty(t, GLU_TESS_BOUNDARY_ONLY, boundaryOnly ? GL_TRUE : GL_FALSE);
    gluTessNormal(t, 0, 0, 1);
    gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(+[](GLenum, void *data) {
                        static_cast<State *>(data)->result.primitives.emplace_back();
                    }));
    gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(+[](void *vertex, void *data) {
                        static_cast<State *>(data)->result.primitives.back().push_back(
                            static_cast<Vertex *>(vertex)->index);
                    }));
    gluTessCallback(t, GLU_TESS_COMBINE_DATA,
                    reinterpret_cast<_GLUfuncptr>(+[](GLdouble xyz[3], void *[4], GLfloat[4], void **out, void *data) {
                        *out = static_cast<State *>(data)->add(xyz[0], xyz[1]);
                    }));
    gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(+[](GLenum, void *data) {
                        static_cast<State *>(data)->result.failed = true;
                    }));
    // Asking for edge flags makes GLU hand out plain triangles instead of fans and strips.
    gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(+[](GLboolean, void *) {}));

    gluTessBeginPolygon(t, &state);
    for (const std::vector<QPointF> &contour : contours) {
        gluTessBeginContour(t);
        for (const QPointF &p : contour) {
            Vertex *vertex = state.add(p.x(), p.y());
            gluTessVertex(t, vertex->xyz, vertex);
        }
        gluTessEndContour(t);
    }
    gluTessEndPolygon(t);
    return std::move(state.result);
}

// One closed polygon per subpath of `path`, with curves cut into chords that stay within `tolerance` of
// them. The closing point is not repeated.
std::vector<std::vector<QPointF>> flattenPath(const QPainterPath &path, qreal tolerance)
{
    std::vector<std::vector<QPointF>> polygons;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo()) {
            polygons.emplace_back(1, element);
            continue;
        }
        std::vector<QPointF> &polygon = polygons.back();
        if (element.isLineTo()) {
            polygon.push_back(element);
            continue;
        }
        // A cubic curve; this element and the next two are its control points.
        const QPointF p0 = polygon.back(), p1 = element, p2 = path.elementAt(i + 1), p3 = path.elementAt(i + 2);
        i += 2;
        // A chord spanning a parameter step h stays within 0.75 h^2 max|p(k) - 2 p(k+1) + p(k+2)| of it.
        const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
        const qreal bend = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
        const int steps = std::max(1, int(std::ceil(std::sqrt(0.75 * bend / tolerance))));
        for (int k = 1; k <= steps; ++k) {
            const qreal t = qreal(k) / steps, s = 1 - t;
            polygon.push_back(s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3);
        }
    }
    for (std::vector<QPointF> &polygon : polygons) {
        if (polygon.size() > 1 && polygon.front() == polygon.back())
            polygon.pop_back();
    }
    return polygons;
}

// Adds the back and the front vertex of a wall at outline point p; returns the back one's index.
quint32 addWallEdge(MeshData &shaft, QVector2D p, QVector2D normal, float u)
{
    const QVector3D n(normal, 0);
    const quint32 back = shaft.addVertex(QVector3D(p, -0.5f), n, {u, 0});
    shaft.addVertex(QVector3D(p, 0.5f), n, {u, 1});
    return back;
}

// The wall along one outline, whose filled side is on its left. Normals are blended over gentle bends so
// flattened curves look round, and kept apart at corners.
void addWalls(MeshData &shaft, const std::vector<QPointF> &points, const std::vector<quint32> &loop)
{
    constexpr float minDistanceSquared = 1e-12f;
    constexpr float blendAboveCos = 0.866f; // bends of less than 30 degrees

    std::vector<QVector2D> corners;
    corners.reserve(loop.size());
    for (quint32 index : loop) {
        const QVector2D p(points[index]);
        if (corners.empty() || (p - corners.back()).lengthSquared() > minDistanceSquared)
            corners.push_back(p);
    }
    while (corners.size() > 1 && (corners.front() - corners.back()).lengthSquared() <= minDistanceSquared)
        corners.pop_back();
    const int n = int(corners.size());
    if (n < 3)
        return;

    std::vector<QVector2D> normals(n);
    std::vector<float> along(n + 1, 0.0f);
    for (int k = 0; k < n; ++k) {
        const QVector2D d = corners[(k + 1) % n] - corners[k];
        normals[k] = QVector2D(d.y(), -d.x()).normalized();
        along[k + 1] = along[k] + d.length();
    }

    quint32 start = 0;
    for (int k = 0; k <= n; ++k) {
        const QVector2D in = normals[(k + n - 1) % n];
        const QVector2D out = normals[k % n];
        const bool blend = QVector2D::dotProduct(in, out) > blendAboveCos;
        const QVector2D blended = (in + out).normalized();
        const float u = along[k] / along[n];
        if (k > 0) {
            const quint32 end = addWallEdge(shaft, corners[k % n], blend ? blended : in, u);
            shaft.addQuad(start, end, end + 1, start + 1);
            if (blend) {
                start = end;
                continue;
            }
        }
        if (k < n)
            start = addWallEdge(shaft, corners[k], blend ? blended : out, u);
    }
}

} // namespace

MeshData cubeMesh()
{
    MeshData mesh;
    for (const CubeFace &face : cubeFaces)
        addFaceGrid(mesh, face, wholeFace, flatPoint);
    return mesh;
}

MeshData sphereMesh(int slices, int stacks)
{
    MeshData mesh;
    addLathe(mesh, std::max(slices, 3), std::max(stacks, 2), [](float v) {
        const float angle = pi * v;
        return ProfilePoint{0.5f * std::sin(angle), -0.5f * std::cos(angle), std::sin(angle), -std::cos(angle)};
    });
    return mesh;
}

MeshData coneMesh(int slices, int capSubdivisions)
{
    slices = std::max(slices, 3);
    capSubdivisions = std::max(capSubdivisions, 1);
    MeshData mesh;
    // The side climbs 1 while the radius shrinks by 0.5, so (1, 0.5) is perpendicular to it.
    addLathe(mesh, slices, capSubdivisions, [](float v) { return ProfilePoint{0.5f * (1 - v), v - 0.5f, 1.0f, 0.5f}; });
    addCap(mesh, -0.5f, false, slices, capSubdivisions, bottomCapTexCoord);
    return mesh;
}

MeshData roundCubeMesh(float radius, int segments)
{
    const float r = std::clamp(radius, 0.0f, 0.5f);
    if (r == 0)
        return cubeMesh();
    segments = std::max(segments, 1);

    // Steps across a face get denser toward the edges so that the rounding turns in even angles.
    const float flat = 0.5f - r;
    const auto edgeStep = [&](int i) {
        return std::min(flat + r * std::tan(pi / 4 * float(i) / float(segments)), 0.5f);
    };
    std::vector<float> steps;
    steps.reserve(2 * segments + 2);
    for (int i = segments; i >= 0; --i)
        steps.push_back(-edgeStep(i));
    for (int i = flat > 0 ? 0 : 1; i <= segments; ++i)
        steps.push_back(edgeStep(i));

    MeshData mesh;
    for (const CubeFace &face : cubeFaces) {
        addFaceGrid(mesh, face, steps, [&](QVector3D p, QVector3D) {
            const QVector3D inner(std::clamp(p.x(), -flat, flat), std::clamp(p.y(), -flat, flat),
                                  std::clamp(p.z(), -flat, flat));
            const QVector3D normal = (p - inner).normalized();
            return SurfacePoint{inner + normal * r, normal};
        });
    }
    return mesh;
}

MeshData planeMesh()
{
    MeshData mesh;
    addFaceGrid(mesh, frontFace, wholeFace, [](QVector3D p, QVector3D normal) {
        return SurfacePoint{p - normal * 0.5f, normal};
    });
    return mesh;
}

MeshData backFacesOf(const MeshData &mesh)
{
    MeshData back;
    back.vertices.reserve(mesh.vertices.size());
    for (int i = 0; i < mesh.vertexCount(); ++i)
        back.addVertex(mesh.position(i), -mesh.normal(i), mesh.texCoord(i));
    back.indices.reserve(mesh.indices.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        back.addTriangle(mesh.indices[i], mesh.indices[i + 2], mesh.indices[i + 1]);
    return back;
}

MeshData diskMesh(int slices, int capSubdivisions)
{
    slices = std::max(slices, 3);
    capSubdivisions = std::max(capSubdivisions, 1);
    MeshData mesh;
    addCap(mesh, 0.5f, true, slices, capSubdivisions, topCapTexCoord);
    addCap(mesh, -0.5f, false, slices, capSubdivisions, bottomCapTexCoord);
    addLathe(mesh, slices, 1, [](float v) { return ProfilePoint{0.5f, v - 0.5f, 1.0f, 0.0f}; });
    return mesh;
}

TextMeshes textMeshes(const QString &text, const QFont &font)
{
    if (text.trimmed().isEmpty())
        return {};
    QPainterPath path;
    path.addText(0, 0, font, text);
    // Chords stay within a fifth of a pixel of the curves with the text 200 pixels high.
    const qreal tolerance = path.boundingRect().height() / 1000;
    if (tolerance <= 0)
        return {};
    std::vector<std::vector<QPointF>> contours = flattenPath(path, tolerance);

    // Stretch to the unit square, turning the path's downward y upward.
    QPointF low = contours.front().front(), high = low;
    for (const std::vector<QPointF> &contour : contours) {
        for (const QPointF &p : contour) {
            low = {std::min(low.x(), p.x()), std::min(low.y(), p.y())};
            high = {std::max(high.x(), p.x()), std::max(high.y(), p.y())};
        }
    }
    const QPointF size = high - low;
    if (size.x() <= 0 || size.y() <= 0)
        return {};
    for (std::vector<QPointF> &contour : contours) {
        for (QPointF &p : contour)
            p = {(p.x() - low.x()) / size.x() - 0.5, 0.5 - (p.y() - low.y()) / size.y()};
    }

    const Tessellation fill = tessellate(contours, path.fillRule(), false);
    const Tessellation outline = tessellate(contours, path.fillRule(), true);
    if (fill.failed || outline.failed)
        return {};

    TextMeshes meshes;
    for (const QPointF &p : fill.points) {
        const auto x = float(p.x()), y = float(p.y());
        meshes.front.addVertex({x, y, 0.5f}, {0, 0, 1}, {x + 0.5f, y + 0.5f});
        meshes.back.addVertex({x, y, -0.5f}, {0, 0, -1}, {0.5f - x, y + 0.5f});
    }
    for (const std::vector<quint32> &triangles : fill.primitives) {
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const quint32 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            const QPointF ab = fill.points[b] - fill.points[a], ac = fill.points[c] - fill.points[a];
            // Collinear outline points can come back as triangles without area; they only cause trouble.
            if (ab.x() * ac.y() - ab.y() * ac.x() <= 1e-12)
                continue;
            meshes.front.addTriangle(a, b, c);
            meshes.back.addTriangle(a, c, b);
        }
    }
    for (const std::vector<quint32> &loop : outline.primitives)
        addWalls(meshes.shaft, outline.points, loop);
    return meshes;
}

} // namespace platform::view3d
