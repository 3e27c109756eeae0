#include "platform/controls/colorpanel.h"

#include "platform/controls/colorquad.h"
#include "platform/controls/huepicker.h"

#include <QColor>

namespace platform::controls {

namespace {

constexpr int kHueBarHeight = 12;

} // namespace

ColorPanel::ColorPanel(QWidget *parent) : QWidget(parent), m_quad(new ColorQuad(this)), m_hues(new HuePicker(this))
{
    m_hues->setColorQuad(m_quad);
    m_quad->setOnClick([this] { changed(); });
    m_hues->setOnClick([this] { changed(); });
    setColor(0xFFFFFFFF);
}

QRgb ColorPanel::color() const
{
    return m_quad->color() | 0xFF000000u;
}

void ColorPanel::setColor(QRgb color)
{
    const QColor hsl = QColor::fromRgb(color).toHsl();
    const float hue = hsl.hslHueF() < 0 ? 0.0f : hsl.hslHueF();
    m_hues->setHue(hue);
    // The hue bar holds whole degrees; the square takes the exact hue.
    m_quad->setHue(hue);
    m_quad->setSaturation(hsl.hslSaturationF());
    m_quad->setLuminance(hsl.lightnessF());
    m_quad->setAlpha(1.0f);
}

void ColorPanel::resizeEvent(QResizeEvent *)
{
    const int bar = qMin(kHueBarHeight, height() / 3);
    m_quad->setGeometry(0, 0, width(), height() - bar - 2);
    m_hues->setGeometry(0, height() - bar, width(), bar);
}

void ColorPanel::changed()
{
    // Both parts already run their click handlers through the event boundary.
    if (m_onChange)
        m_onChange();
}

} // namespace platform::controls
