// Turns a MeshData into a Qt3D geometry renderer whose attributes the Qt3DExtras materials understand.
#pragma once

#include "platform/view3d/meshdata.h"

#include <Qt3DRender/QGeometryRenderer>

namespace platform::view3d {

// A renderer of indexed triangles with position, normal and texture coordinate attributes.
Qt3DRender::QGeometryRenderer *makeMeshRenderer(const MeshData &mesh, Qt3DCore::QNode *parent = nullptr);

// Replaces the data of a renderer made by makeMeshRenderer() in place.
void updateMeshRenderer(Qt3DRender::QGeometryRenderer *renderer, const MeshData &mesh);

} // namespace platform::view3d
