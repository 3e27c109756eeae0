/*
 * Ray tests for picking, done with small double-precision vector helpers: a slab test against the
 * unit box, a single-triangle test, and a loop that keeps the nearest triangle hit of a mesh.
 */
#include "platform/view3d/raygeometry.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace platform::view3d {

namespace {

using Vec = std::array<double, 3>;

Vec vec(const QVector3D &v)
{
    return {v.x(), v.y(), v.z()};
}

Vec minus(const Vec &a, const Vec &b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

double dot(const Vec &a, const Vec &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec cross(const Vec &a, const Vec &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

} // namespace

float hitUnitBox(const QVector3D &origin, const QVector3D &direction)
{
    // Interval of ray distances inside all slabs checked so far.
    float near = -std::numeric_limits<float>::infinity();
    float far = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = direction[axis];
        // A ray parallel to this slab misses unless its origin lies between the slab's faces.
        if (qFuzzyIsNull(d)) {
            if (o < -0.5f || o > 0.5f)
                return -1;
            continue;
        }
        float t1 = (-0.5f - o) / d;
        float t2 = (0.5f - o) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near > far)
            return -1;
    }
    // far below zero means the box lies behind the origin; near below zero means the origin is
    // inside, which gives 0. An origin at (0,0,-2) heading (0,0,1) gives 1.5.
    return far < 0 ? -1 : std::max(near, 0.0f);
}

double hitTriangle(const QVector3D &origin, const QVector3D &direction, const QVector3D &a, const QVector3D &b,
                   const QVector3D &c)
{
    const Vec d = vec(direction);
    const Vec ab = minus(vec(b), vec(a));
    const Vec ac = minus(vec(c), vec(a));
    const Vec p = cross(d, ac);
    const double determinant = dot(ab, p);
    // A near-zero determinant means the ray runs along the triangle's plane.
    if (std::abs(determinant) < 1e-15)
        return -1;
    const Vec s = minus(vec(origin), vec(a));
    // u and v are barycentric weights of the hit, which lies inside when both are non-negative and
    // u + v is at most 1.
    const double u = dot(s, p) / determinant;
    if (u < 0 || u > 1)
        return -1;
    const Vec q = cross(s, ab);
    const double v = dot(d, q) / determinant;
    if (v < 0 || u + v > 1)
        return -1;
    const double t = dot(ac, q) / determinant;
    // Hits behind the origin count as misses.
    return t >= 0 ? t : -1;
}

double hitMesh(const MeshData &mesh, const QVector3D &origin, const QVector3D &direction)
{
    double nearest = -1;
    // Trailing indices short of a full triangle are skipped.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const double t = hitTriangle(origin, direction, mesh.position(int(mesh.indices[i])),
                                     mesh.position(int(mesh.indices[i + 1])), mesh.position(int(mesh.indices[i + 2])));
        if (t >= 0 && (nearest < 0 || t < nearest))
            nearest = t;
    }
    return nearest;
}

} // namespace platform::view3d
