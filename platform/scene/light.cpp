/*
 * Stores a light's colour and tells the scene's views only when it actually changes.
 */
#include "platform/scene/light.h"

namespace platform::scene {

Light::Light(const QString &name) : Object3D(name) {}

void Light::setColor(QRgb colour)
{
    if (colour == m_color)
        return;
    m_color = colour;
    notify(Change::Appearance);
}

} // namespace platform::scene
