// A colour picker in one panel: a saturation and luminance square over a bar of hues, reporting
// every colour the user picks.
#pragma once

#include <QRgb>
#include <QWidget>
#include <functional>

namespace platform::controls {

class ColorQuad;
class HuePicker;

class ColorPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ColorPanel(QWidget *parent = nullptr);

    // Opaque: the panel has no alpha control.
    QRgb color() const;
    // Moves the picker to `color`; runs no change handler.
    void setColor(QRgb color);

    // Runs when the user has picked a colour on the square or the hue bar.
    void setOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }

    ColorQuad *quad() const { return m_quad; }
    HuePicker *hueBar() const { return m_hues; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void changed();

    ColorQuad *m_quad;
    HuePicker *m_hues;
    std::function<void()> m_onChange;
};

} // namespace platform::controls
