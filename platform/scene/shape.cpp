/*
 * Builds scene shapes whose flat kinds stay flat: a disk's height and a plane's depth are pinned
 * to FlatSize in the constructor and again in every setHeight or setDepth override, while other
 * kinds pass sizes straight through. A material change is announced as an Appearance change.
 */
#include "platform/scene/shape.h"

namespace platform::scene {

Shape::Shape(ShapeKind kind, const QString &name) : Object3D(name), m_kind(kind)
{
    if (kind == ShapeKind::Disk)
        Object3D::setHeight(FlatSize);
    if (kind == ShapeKind::Plane)
        Object3D::setDepth(FlatSize);
}

void Shape::setMaterial(Material *material)
{
    m_material = material;
    notify(Change::Appearance);
}

void Shape::setHeight(float height)
{
    Object3D::setHeight(m_kind == ShapeKind::Disk ? FlatSize : height);
}

void Shape::setDepth(float depth)
{
    Object3D::setDepth(m_kind == ShapeKind::Plane ? FlatSize : depth);
}

} // namespace platform::scene
