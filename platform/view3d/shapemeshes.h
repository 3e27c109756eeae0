// Builders for the textured meshes of the 3D shapes, each filling the unit box [-0.5, 0.5]^3.
//
// Right-handed, +Y up, +Z toward the viewer. Texture v grows upward (0 at the picture's bottom); a face
// called upright shows the picture the right way up and not mirrored when looked at from outside.
#pragma once

#include "platform/view3d/meshdata.h"

#include <QFont>
#include <QString>

namespace platform::view3d {

// Every face shows the whole picture. Side faces are upright; the top face has the picture's top at the
// back (-Z), the bottom face at the front (+Z).
MeshData cubeMesh();

// Radius 0.5. The picture wraps around the Y axis with its middle facing +Z and the seam at the back.
MeshData sphereMesh(int slices = 16, int stacks = 12);

// Apex at the top, base of radius 0.5 at the bottom. The side is wrapped like the sphere, from the base
// (v = 0) to the apex (v = 1); the base cap is planar mapped. `capSubdivisions` is the number of rings on
// the base cap and of bands up the side.
MeshData coneMesh(int slices = 16, int capSubdivisions = 12);

// A cube whose edges and corners are rounded with `radius`; `segments` steps go around each rounded edge
// on either face. Faces are mapped like the cube's.
MeshData roundCubeMesh(float radius = 0.1f, int segments = 8);

// One quad in the XY plane facing +Z, picture upright.
MeshData planeMesh();

// The back of an open surface: every triangle of `mesh` turned to face the other way, with the
// same texture coordinates, so that from behind the picture shows as through a slide. Appended
// to the mesh, it makes the surface visible from both sides.
MeshData backFacesOf(const MeshData &mesh);

// A coin lying in the XZ plane: caps at y = +-0.5 and the rim. Caps are planar mapped; seen from above
// the picture's top is at the back (-Z).
MeshData diskMesh(int slices = 32, int capSubdivisions = 1);

struct TextMeshes
{
    MeshData front; // z = +0.5, picture upright
    MeshData back;  // z = -0.5, picture not mirrored seen from behind
    MeshData shaft; // side walls; u along each outline, v from back (0) to front (1)
};

// The text's outline extruded from z = -0.5 to 0.5 and stretched so that its bounds fill the unit box.
// Blank text gives empty meshes.
TextMeshes textMeshes(const QString &text, const QFont &font);

} // namespace platform::view3d
