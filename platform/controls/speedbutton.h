// A flat round arrow button that can keep clicking while it is held down.
#pragma once

#include "platform/controls/arrowglyph.h"

#include <QToolButton>
#include <functional>

namespace platform::controls {

class SpeedButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int kRepeatDelayMs = 500;
    static constexpr int kRepeatIntervalMs = 100;

    explicit SpeedButton(QWidget *parent = nullptr);

    ArrowGlyph glyph() const { return m_glyph; }
    QSize glyphSize() const { return m_glyphSize; }
    // The chevron pointing `glyph`, drawn `size` large in the middle of the button.
    void setGlyph(ArrowGlyph glyph, QSize size);

    // With repeat on, a held button clicks again after kRepeatDelayMs, then every kRepeatIntervalMs.
    bool repeatClick() const { return autoRepeat(); }
    void setRepeatClick(bool on);

    void setOnClick(std::function<void()> handler);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    ArrowGlyph m_glyph = ArrowGlyph::None;
    QSize m_glyphSize;
    std::function<void()> m_onClick;
};

} // namespace platform::controls
