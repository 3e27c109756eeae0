// A lit material with a picture as its texture; shapes refer to it, several may share one.
#pragma once

#include <QImage>
#include <QObject>
#include <QRgb>

namespace platform::scene {

class Material : public QObject
{
    Q_OBJECT
public:
    explicit Material(const QString &name = {});

    QRgb diffuse() const { return m_diffuse; }
    QRgb ambient() const { return m_ambient; }
    QRgb emissive() const { return m_emissive; }
    QRgb specular() const { return m_specular; }
    float shininess() const { return m_shininess; }
    void setColours(QRgb diffuse, QRgb ambient, QRgb emissive, QRgb specular, float shininess);

    const QImage &texture() const { return m_texture; }
    void setTexture(const QImage &picture);

Q_SIGNALS:
    void changed();

private:
    QRgb m_diffuse = 0xFFFFFFFF;
    QRgb m_ambient = 0xFF000000;
    QRgb m_emissive = 0x00000000;
    QRgb m_specular = 0xFF606060;
    float m_shininess = 30;
    QImage m_texture;
};

} // namespace platform::scene
