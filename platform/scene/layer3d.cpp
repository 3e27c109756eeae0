/*
 * Builds the layer's style node lazily: nothing exists before the first draw, and each later style
 * change rebuilds it.
 */
#include "platform/scene/layer3d.h"

namespace platform::scene {

Layer3D::Layer3D(const QString &name) : Object3D(name) {}

Layer3D::~Layer3D() = default;

void Layer3D::setStyleLookup(const QString &style)
{
    if (style == m_styleLookup)
        return;
    m_styleLookup = style;
    if (m_drawn)
        insertStyleObject();
}

void Layer3D::drawn()
{
    if (m_drawn)
        return;
    m_drawn = true;
    insertStyleObject();
}

void Layer3D::insertStyleObject()
{
    // The old style object leaves the children when it is destroyed.
    m_styleObject.reset();
    // An empty style leaves the layer with no style node, since the old one is already gone.
    if (m_styleLookup.isEmpty())
        return;
    m_styleObject = std::make_unique<SceneNode>();
    insertChild(0, m_styleObject.get());
}

} // namespace platform::scene
