// A square picking saturation (across) and luminance (up) for one hue, feeding a colour swatch.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRgb>
#include <QWidget>
#include <functional>

namespace platform::controls {

class ColorBox;

class ColorQuad : public QWidget
{
    Q_OBJECT

public:
    explicit ColorQuad(QWidget *parent = nullptr);

    // All four components run from 0 to 1 and are clamped into that range.
    float hue() const { return m_hue; }
    void setHue(float hue);
    float saturation() const { return m_saturation; }
    void setSaturation(float saturation);
    float luminance() const { return m_luminance; }
    void setLuminance(float luminance);
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha);

    QRgb color() const;

    // The box (not owned) takes the quad's colour now and whenever a component changes.
    void setColorBox(ColorBox *box);

    // Runs on a press and release over the quad, once the release point's colour is in the box.
    void setOnClick(std::function<void()> handler);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool setComponent(float &component, float value);
    void colorChanged();
    void pickAt(QPointF position);
    QPointF pointOf(float saturation, float luminance) const;

    float m_hue = 0.0f;
    float m_saturation = 0.5f;
    float m_luminance = 0.9f;
    float m_alpha = 1.0f;
    bool m_pressed = false;
    QPointer<ColorBox> m_box;
    std::function<void()> m_onClick;
    QImage m_square;
    float m_squareHue = -1.0f;
};

} // namespace platform::controls
