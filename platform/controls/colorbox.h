// A swatch that shows one ARGB colour, over a checkerboard where it is see-through.
#pragma once

#include <QRgb>
#include <QWidget>

namespace platform::controls {

class ColorBox : public QWidget
{
    Q_OBJECT

public:
    explicit ColorBox(QWidget *parent = nullptr);

    QRgb color() const { return m_color; }
    void setColor(QRgb color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb m_color = 0xFFFFFFFF;
};

} // namespace platform::controls
