// The frame clock of property animations: real time on a 60 Hz timer, or advanced by hand in tests.
// Runs on the UI thread.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <vector>

namespace platform::scene {

class FloatAnimation;

class AnimationClock : public QObject
{
    Q_OBJECT
public:
    // The clock that animations use unless given another.
    static AnimationClock &instance();

    AnimationClock();

    // Off: time moves only through advance().
    void setAutoRun(bool on);
    bool autoRun() const { return m_autoRun; }

    // Moves every running animation on by `seconds` and applies its new value.
    void advance(double seconds);

    void add(FloatAnimation *animation);
    void remove(FloatAnimation *animation);

private:
    void frame();
    void updateTimer();

    std::vector<FloatAnimation *> m_animations;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    bool m_autoRun = true;
};

} // namespace platform::scene
