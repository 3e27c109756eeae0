// A directional light; it shines along its own turned -Z axis, toward the viewer's side it faces.
#pragma once

#include "platform/scene/object3d.h"

#include <QRgb>

namespace platform::scene {

class Light : public Object3D
{
public:
    explicit Light(const QString &name = {});

    QRgb color() const { return m_color; }
    void setColor(QRgb colour);
    float spotCutOff() const { return m_spotCutOff; }
    void setSpotCutOff(float degrees) { m_spotCutOff = degrees; }

private:
    QRgb m_color = 0xFFFFFFFF;
    float m_spotCutOff = 180;
};

} // namespace platform::scene
