// A textured solid of the scene: cube, sphere, cone, rounded cube, plane, disk or 3D text.
#pragma once

#include "platform/scene/object3d.h"

#include <functional>

namespace platform::scene {

class Material;

enum class ShapeKind { Cube, Sphere, Cone, RoundCube, Plane, Disk, Text };

class Shape : public Object3D
{
public:
    // A disk keeps this height and a plane this depth, whatever size is set.
    static constexpr float FlatSize = 0.001f;

    Shape(ShapeKind kind, const QString &name = {});

    ShapeKind kind() const { return m_kind; }

    Material *material() const { return m_material; }
    void setMaterial(Material *material);

    void setHeight(float height) override;
    void setDepth(float depth) override;

    bool twoSided() const { return m_twoSided; }
    void setTwoSided(bool twoSided) { m_twoSided = twoSided; }

    // Run by the view when the user double-clicks the shape.
    void setOnDblClick(std::function<void()> handler) { m_onDblClick = std::move(handler); }
    const std::function<void()> &onDblClick() const { return m_onDblClick; }

private:
    ShapeKind m_kind;
    Material *m_material = nullptr;
    bool m_twoSided = true;
    std::function<void()> m_onDblClick;
};

} // namespace platform::scene
