// 3D text: the outline of a text stretched to the shape's box, with front, back and shaft materials.
#pragma once

#include "platform/scene/shape.h"

namespace platform::scene {

class Text3D : public Shape
{
public:
    explicit Text3D(const QString &name = {});

    const QString &text() const { return m_text; }
    void setText(const QString &text);

    // The front is the shape's own material.
    Material *frontMaterial() const { return material(); }
    Material *backMaterial() const { return m_back; }
    Material *shaftMaterial() const { return m_shaft; }
    void setBackMaterial(Material *material);
    void setShaftMaterial(Material *material);

private:
    QString m_text;
    Material *m_back = nullptr;
    Material *m_shaft = nullptr;
};

} // namespace platform::scene
