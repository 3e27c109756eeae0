// Where a ray meets a shape's box and its triangles, for picking shapes in the view. Distances are
// along the ray in units of its direction; a negative distance means a miss.
#pragma once

#include "platform/view3d/meshdata.h"

#include <QVector3D>

namespace platform::view3d {

// Distance to the unit box [-0.5, 0.5]^3, 0 from inside it.
float hitUnitBox(const QVector3D &origin, const QVector3D &direction);
// Distance to the triangle a b c from either side; a ray along its plane misses it (Moeller and
// Trumbore's ray-triangle test).
double hitTriangle(const QVector3D &origin, const QVector3D &direction, const QVector3D &a, const QVector3D &b,
                   const QVector3D &c);
// Distance to the nearest triangle of `mesh`.
double hitMesh(const MeshData &mesh, const QVector3D &origin, const QVector3D &direction);

} // namespace platform::view3d
