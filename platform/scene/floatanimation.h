// Animates one float property of its parent node, named by a path such as "RotationAngle.Y".
#pragma once

#include "platform/scene/interpolation.h"
#include "platform/scene/propertypath.h"
#include "platform/scene/scenenode.h"

namespace platform::scene {

class AnimationClock;

class FloatAnimation : public SceneNode
{
public:
    explicit FloatAnimation(const QString &name = {}, AnimationClock *clock = nullptr);
    ~FloatAnimation() override;

    const QString &propertyName() const { return m_propertyName; }
    void setPropertyName(const QString &path) { m_propertyName = path; }

    TInterpolationType interpolation() const { return m_interpolation; }
    // Used from the next frame on; a run under way keeps its place in time.
    void setInterpolation(TInterpolationType interpolation) { m_interpolation = interpolation; }
    TAnimationType animationType() const { return m_animationType; }
    void setAnimationType(TAnimationType type) { m_animationType = type; }

    float startValue() const { return m_startValue; }
    void setStartValue(float value) { m_startValue = value; }
    float stopValue() const { return m_stopValue; }
    void setStopValue(float value) { m_stopValue = value; }

    float duration() const { return m_duration; }
    // Seconds; used from the next frame on without a restart.
    void setDuration(float seconds) { m_duration = seconds; }

    bool inverse() const { return m_inverse; }
    void setInverse(bool inverse) { m_inverse = inverse; }
    bool loop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }

    bool enabled() const { return m_enabled; }
    // On starts a run from its beginning when the animation is off and leaves a running one
    // alone. Off stops a run and leaves the property at the value where a run ends.
    void setEnabled(bool enabled);
    // False while enabled with a path that names no property of the parent.
    bool running() const { return m_running; }
    double currentTime() const { return m_time; }

    // The value the curve gives at `seconds` into a run.
    float valueAt(double seconds) const;

    // Called by the clock on every frame.
    void step(double seconds);

protected:
    void parentChanged() override;

private:
    void start();
    void stop();
    void apply(float value);

    AnimationClock &m_clock;
    QString m_propertyName;
    TInterpolationType m_interpolation = TInterpolationType::Linear;
    TAnimationType m_animationType = TAnimationType::In;
    float m_startValue = 0;
    float m_stopValue = 0;
    float m_duration = 0.2f;
    bool m_inverse = false;
    bool m_loop = false;
    bool m_enabled = false;
    bool m_running = false;
    double m_time = 0;
    std::optional<FloatProperty> m_target;
};

} // namespace platform::scene
