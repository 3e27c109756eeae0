#include "platform/view3d/viewcoordinates.h"

#include "platform/scene/object3d.h"

namespace platform::view3d {

QVector3D toViewSpace(const QVector3D &p)
{
    return {p.x(), -p.y(), -p.z()};
}

QQuaternion toViewRotation(const QVector3D &degrees)
{
    // The two spaces differ by a half turn about X: conjugating a turn by it keeps the angle and
    // maps its axis (x, y, z) to (x, -y, -z).
    const QQuaternion q = QQuaternion::fromEulerAngles(degrees);
    return {q.scalar(), q.x(), -q.y(), -q.z()};
}

QMatrix4x4 frameMatrix(const scene::Object3D &object)
{
    QMatrix4x4 m;
    m.translate(toViewSpace(object.position()));
    m.rotate(toViewRotation(object.rotationAngle()));
    m.scale(object.scale());
    return m;
}

QMatrix4x4 worldFrameMatrix(const scene::Object3D &object)
{
    QMatrix4x4 m = frameMatrix(object);
    for (auto *node = object.parent(); node; node = node->parent()) {
        if (auto *parent = dynamic_cast<const scene::Object3D *>(node))
            m = frameMatrix(*parent) * m;
    }
    return m;
}

QMatrix4x4 worldBoxMatrix(const scene::Object3D &object)
{
    QMatrix4x4 m = worldFrameMatrix(object);
    m.scale(object.width(), object.height(), object.depth());
    return m;
}

} // namespace platform::view3d
