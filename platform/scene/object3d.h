// A node with a place in 3D: position, turn (degrees), scale and a width, height and depth.
#pragma once

#include "platform/scene/scenenode.h"

#include <QVector3D>

namespace platform::scene {

// A node that carries its own transform, box size and opacity; every setter here stores first and
// then reports through notify.
class Object3D : public SceneNode
{
public:
    explicit Object3D(const QString &name = {});

    QVector3D position() const { return m_position; }
    void setPosition(const QVector3D &position);
    // Each one-axis setter rebuilds the whole vector from the two stored axes and goes through
    // setPosition, so it reports only when that axis changes.
    void setPositionX(float x) { setPosition({x, m_position.y(), m_position.z()}); }
    void setPositionY(float y) { setPosition({m_position.x(), y, m_position.z()}); }
    void setPositionZ(float z) { setPosition({m_position.x(), m_position.y(), z}); }

    QVector3D rotationAngle() const { return m_rotation; }
    void setRotationAngle(const QVector3D &degrees);
    void setRotationAngleX(float x) { setRotationAngle({x, m_rotation.y(), m_rotation.z()}); }
    void setRotationAngleY(float y) { setRotationAngle({m_rotation.x(), y, m_rotation.z()}); }
    void setRotationAngleZ(float z) { setRotationAngle({m_rotation.x(), m_rotation.y(), z}); }

    QVector3D scale() const { return m_scale; }
    void setScale(const QVector3D &scale);
    void setScaleX(float x) { setScale({x, m_scale.y(), m_scale.z()}); }
    void setScaleY(float y) { setScale({m_scale.x(), y, m_scale.z()}); }
    void setScaleZ(float z) { setScale({m_scale.x(), m_scale.y(), z}); }

    float width() const { return m_width; }
    float height() const { return m_height; }
    float depth() const { return m_depth; }
    // Virtual so a subclass can react to a new size; the base versions store through storeSize.
    virtual void setWidth(float width);
    virtual void setHeight(float height);
    virtual void setDepth(float depth);

    float opacity() const { return m_opacity; }
    void setOpacity(float opacity);

    // Asks the views to draw the object again.
    void repaint() { notify(Change::Repaint); }

protected:
    // Stores value in slot and reports Change::Size for this object only when the two differ.
    void storeSize(float &slot, float value);

private:
    QVector3D m_position;
    // Angles in degrees per axis.
    QVector3D m_rotation;
    // Scale starts at one on each axis, so a new object keeps its size; position and rotation
    // start at zero.
    QVector3D m_scale{1, 1, 1};
    float m_width = 1;
    float m_height = 1;
    float m_depth = 1;
    // Fully opaque at first.
    float m_opacity = 1;
};

} // namespace platform::scene
