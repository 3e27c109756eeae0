// The one place a user-facing step (a dialog, a message, a browser) can be swapped: the desktop's
// own by default, a test's when one is installed.
#pragma once

namespace platform::core {

// Interface derives from Seam<Interface> and defines `static Interface &desktop()`.
template <typename Interface> class Seam
{
public:
    static Interface &current() { return installed() ? *installed() : Interface::desktop(); }
    // Installs `replacement` (not owned); nullptr goes back to the desktop's own.
    static void install(Interface *replacement) { installed() = replacement; }

private:
    static Interface *&installed()
    {
        static Interface *replacement = nullptr;
        return replacement;
    }
};

} // namespace platform::core
