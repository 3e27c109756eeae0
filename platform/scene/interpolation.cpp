/*
 * Maps an interpolation kind and an In, Out or InOut direction to the Qt easing curve that
 * FloatAnimation evaluates.
 */
#include "platform/scene/interpolation.h"

#include <array>

namespace platform::scene {

QEasingCurve::Type easingCurveType(TInterpolationType interpolation, TAnimationType type)
{
    using E = QEasingCurve;
    // Rows follow TInterpolationType; columns In, Out, InOut.
    static constexpr std::array<std::array<E::Type, 3>, 11> table{{
        {E::Linear, E::Linear, E::Linear},
        {E::InQuad, E::OutQuad, E::InOutQuad},
        {E::InCubic, E::OutCubic, E::InOutCubic},
        {E::InQuart, E::OutQuart, E::InOutQuart},
        {E::InQuint, E::OutQuint, E::InOutQuint},
        {E::InSine, E::OutSine, E::InOutSine},
        {E::InExpo, E::OutExpo, E::InOutExpo},
        {E::InCirc, E::OutCirc, E::InOutCirc},
        {E::InElastic, E::OutElastic, E::InOutElastic},
        {E::InBack, E::OutBack, E::InOutBack},
        {E::InBounce, E::OutBounce, E::InOutBounce},
    }};
    // The enum values index the table directly: interpolation must be below 11 and type below 3,
    // in the order the rows and columns follow.
    return table[size_t(interpolation)][size_t(type)];
}

} // namespace platform::scene
