#include "tools/control1.h"

#include "platform/core/platformerror.h"
#include "platform/scene/propertypath.h"
#include "show/glintwave1.h"

#include <cmath>

namespace {

using platform::scene::TInterpolationType;

// The curve of each position of the interpolation list, in the list's order.
constexpr TInterpolationType kCurveOfItem[] = {
    TInterpolationType::Linear,      TInterpolationType::Cubic,      TInterpolationType::Back,
    TInterpolationType::Bounce,      TInterpolationType::Circular,   TInterpolationType::Elastic,
    TInterpolationType::Exponential, TInterpolationType::Quadratic,  TInterpolationType::Quartic,
    TInterpolationType::Quintic,     TInterpolationType::Sinusoidal,
};

} // namespace

void TControl1::ListBox1DblClick(QObject *)
{
    platform::scene::FloatAnimation &animation = Glintwave1->FloatAnimation1;
    // Whatever fails here is dropped.
    try {
        animation.setEnabled(false);
        const QListWidgetItem *selected = ListBox1->item(ListBox1->itemIndex());
        // Without a selection the animation stays off until the next try.
        if (!selected)
            return;
        // A run ends with the driven value at 0; a scale left there would flatten or hide the
        // centre shape for good once the animation drives something else.
        const QString previous = animation.propertyName();
        if (previous.startsWith(QLatin1String("Scale.")) && previous != selected->text()) {
            if (auto scale = platform::scene::findFloatProperty(&Glintwave1->Layer3D3, previous))
                scale->set(1.0f);
        }
        animation.setPropertyName(selected->text());
        animation.setEnabled(true);
    } catch (...) {
    }
}

void TControl1::ListBox2ItemClick(QObject *, int itemIndex)
{
    if (itemIndex < 0 || itemIndex >= int(std::size(kCurveOfItem)))
        throw platform::core::PlatformError(QStringLiteral("Argument out of range"));
    Glintwave1->FloatAnimation1.setInterpolation(kCurveOfItem[itemIndex]);
}

void TControl1::SpinBox1Change(QObject *)
{
    Glintwave1->FloatAnimation1.setDuration(float(SpinBox1->value()));
}

void TControl1::SpinBox2Change(QObject *)
{
    // Timer1 begins its period anew only when the interval really changes.
    Glintwave1->Timer1.setInterval(int(std::lround(SpinBox2->value() * 1000.0)));
}
