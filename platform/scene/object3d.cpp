/*
 * Setters for an object's placement, size and opacity, each storing the value and reporting one
 * kind of change. Position, rotation and scale report Change::Transform, the three sizes report
 * Change::Size through storeSize, and opacity reports Change::Appearance. A report reaches views
 * only while the object sits under a Scene.
 */
#include "platform/scene/object3d.h"

namespace platform::scene {

Object3D::Object3D(const QString &name) : SceneNode(name) {}

// Exact comparisons throughout: a setter tells the views only when the stored value changes.
void Object3D::setPosition(const QVector3D &position)
{
    if (position.x() == m_position.x() && position.y() == m_position.y() && position.z() == m_position.z())
        return;
    m_position = position;
    notify(Change::Transform);
}

void Object3D::setRotationAngle(const QVector3D &degrees)
{
    if (degrees.x() == m_rotation.x() && degrees.y() == m_rotation.y() && degrees.z() == m_rotation.z())
        return;
    m_rotation = degrees;
    notify(Change::Transform);
}

void Object3D::setScale(const QVector3D &scale)
{
    if (scale.x() == m_scale.x() && scale.y() == m_scale.y() && scale.z() == m_scale.z())
        return;
    m_scale = scale;
    notify(Change::Transform);
}

// Shared by the three size setters and open to subclasses for sizes of their own.
void Object3D::storeSize(float &slot, float value)
{
    if (slot == value)
        return;
    slot = value;
    notify(Change::Size);
}

void Object3D::setWidth(float width)
{
    storeSize(m_width, width);
}

void Object3D::setHeight(float height)
{
    storeSize(m_height, height);
}

void Object3D::setDepth(float depth)
{
    storeSize(m_depth, depth);
}

void Object3D::setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    notify(Change::Appearance);
}

} // namespace platform::scene
