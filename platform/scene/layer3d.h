// A flat layer in the scene that draws a 2D surface in a named style and carries 3D children.
#pragma once

#include "platform/scene/object3d.h"

#include <memory>

namespace platform::scene {

class Layer3D : public Object3D
{
public:
    explicit Layer3D(const QString &name = {});
    ~Layer3D() override;

    int resolution() const { return m_resolution; }
    void setResolution(int pixelsPerUnit) { m_resolution = pixelsPerUnit; }

    const QString &styleLookup() const { return m_styleLookup; }
    // After the first draw a new style replaces the style object at index 0.
    void setStyleLookup(const QString &style);

    // Called by a view each time it has drawn the layer. The first draw puts the layer's
    // nameless style object at index 0 of its children.
    void drawn();
    bool hasBeenDrawn() const { return m_drawn; }

private:
    void insertStyleObject();

    int m_resolution = 50;
    QString m_styleLookup;
    bool m_drawn = false;
    std::unique_ptr<SceneNode> m_styleObject;
};

} // namespace platform::scene
