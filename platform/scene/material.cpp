/*
 * Holds a material's colours and texture; each setter emits changed() once per call, even when the
 * values are the same.
 */
#include "platform/scene/material.h"

namespace platform::scene {

Material::Material(const QString &name)
{
    setObjectName(name);
}

void Material::setColours(QRgb diffuse, QRgb ambient, QRgb emissive, QRgb specular, float shininess)
{
    m_diffuse = diffuse;
    m_ambient = ambient;
    m_emissive = emissive;
    m_specular = specular;
    m_shininess = shininess;
    Q_EMIT changed();
}

void Material::setTexture(const QImage &picture)
{
    m_texture = picture;
    Q_EMIT changed();
}

} // namespace platform::scene
