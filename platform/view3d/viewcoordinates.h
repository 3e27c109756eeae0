// Conversion from the object model's coordinates (Y down, Z away from the viewer, turns in
// degrees) to the view's (Y up, Z toward the viewer).
#pragma once

#include <QMatrix4x4>
#include <QQuaternion>
#include <QVector3D>

namespace platform::scene {
class Object3D;
}

namespace platform::view3d {

QVector3D toViewSpace(const QVector3D &modelPoint);
QQuaternion toViewRotation(const QVector3D &degrees);

// Position, turn and scale of `object` relative to its parent, in view space; its size is not in it.
QMatrix4x4 frameMatrix(const scene::Object3D &object);
// frameMatrix of the object and of every 3D ancestor.
QMatrix4x4 worldFrameMatrix(const scene::Object3D &object);
// The matrix that takes the unit box [-0.5, 0.5]^3 onto the object's box in view space.
QMatrix4x4 worldBoxMatrix(const scene::Object3D &object);

} // namespace platform::view3d
