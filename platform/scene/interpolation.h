// The easing curves of property animations and their mapping onto QEasingCurve.
#pragma once

#include <QEasingCurve>

namespace platform::scene {

enum class TInterpolationType {
    Linear,
    Quadratic,
    Cubic,
    Quartic,
    Quintic,
    Sinusoidal,
    Exponential,
    Circular,
    Elastic,
    Back,
    Bounce
};

enum class TAnimationType { In, Out, InOut };

QEasingCurve::Type easingCurveType(TInterpolationType interpolation, TAnimationType type);

} // namespace platform::scene
