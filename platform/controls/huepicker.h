// A bar of all hues, left to right, that sets the hue of a linked colour quad.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform::controls {

class ColorQuad;

class HuePicker : public QWidget
{
    Q_OBJECT

public:
    explicit HuePicker(QWidget *parent = nullptr);

    // The selected hue from 0 to 1, in whole degrees (0/360 .. 359/360).
    float hue() const { return m_hue; }
    // Moves the selection, and the linked quad's hue with it; runs no click handler.
    void setHue(float hue);

    // The quad (not owned) that follows the selected hue.
    void setColorQuad(ColorQuad *quad);

    // Runs on a press and release over the bar.
    void setOnClick(std::function<void()> handler);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void pickAt(qreal x);

    float m_hue = 0.0f;
    bool m_pressed = false;
    QPointer<ColorQuad> m_quad;
    std::function<void()> m_onClick;
};

} // namespace platform::controls
