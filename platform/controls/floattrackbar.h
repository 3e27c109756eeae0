// A horizontal track bar that holds an exact single-precision value within a float range.
#pragma once

#include <QWidget>
#include <functional>

class QSlider;

namespace platform::controls {

class FloatTrackBar : public QWidget
{
    Q_OBJECT

public:
    explicit FloatTrackBar(QWidget *parent = nullptr);

    float minimum() const { return m_minimum; }
    float maximum() const { return m_maximum; }
    float value() const { return m_value; }

    // A reversed pair is taken in order. The value is clamped into the new range.
    void setRange(float min, float max);
    // Stores v clamped to the range; runs the change handler before returning if it changed.
    void setValue(float v);

    void setOnChange(std::function<void()> handler);

private:
    bool store(float v);
    void showValue();
    void sliderMoved(int position);

    QSlider *m_slider;
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
    float m_value = 0.0f;
    bool m_showing = false;
    std::function<void()> m_onChange;
};

} // namespace platform::controls
