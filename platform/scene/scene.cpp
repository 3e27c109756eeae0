/*
 * Emits nodeChanged with the scene as its own node when the background colour actually changes.
 */
#include "platform/scene/scene.h"

namespace platform::scene {

Scene::Scene(const QString &name) : SceneNode(name) {}

void Scene::setBackgroundColor(QRgb colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    Q_EMIT nodeChanged(this, Change::Appearance);
}

} // namespace platform::scene
