// Notes the moments of the program's picture steps (a load begun, a picture put on, a send begun)
// in the file that GLINT_PICTURE_LOG names, one "<monotonic ms> <step> <detail>" line each, so
// scripts/bench can time them against frames from outside. Does nothing without the variable.
// Called on the UI thread only.
#pragma once

#include <QString>

namespace platform::core {

void logStep(const char *step, const QString &detail = QString());

} // namespace platform::core
