/*
 * Keeps 3D text's string and its back and shaft materials; each setter raises an Appearance
 * change, except that setText stays silent when the text is unchanged.
 */
#include "platform/scene/text3d.h"

namespace platform::scene {

Text3D::Text3D(const QString &name) : Shape(ShapeKind::Text, name) {}

void Text3D::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    notify(Change::Appearance);
}

void Text3D::setBackMaterial(Material *material)
{
    m_back = material;
    notify(Change::Appearance);
}

void Text3D::setShaftMaterial(Material *material)
{
    m_shaft = material;
    notify(Change::Appearance);
}

} // namespace platform::scene
