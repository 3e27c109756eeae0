// The one place a user-facing step (a dialog, a message, a browser) can be swapped: the desktop's
// own by default, a test's when one is installed.
#pragma once

namespace platform::core {

// Interface derives from Seam<Interface> and defines `static Interface &desktop()`.
template <typename Interface> class Seam
{
public:
    static Interface &current()
    {
        if (installed())
            return *installed();
        return fallback() ? *fallback() : Interface::desktop();
    }
    // Installs `replacement` (not owned); nullptr goes back to the fallback or the desktop's own.
    static void install(Interface *replacement) { installed() = replacement; }
    // For test programs: what stands in for the desktop's own while nothing is installed, so no
    // test can block on a dialog or reach out to a browser by accident.
    static void setFallback(Interface *standIn) { fallback() = standIn; }

private:
    static Interface *&installed()
    {
        static Interface *replacement = nullptr;
        return replacement;
    }
    static Interface *&fallback()
    {
        static Interface *standIn = nullptr;
        return standIn;
    }
};

} // namespace platform::core
