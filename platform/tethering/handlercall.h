// Runs a user-bound tethering event handler: whatever it throws stays inside the component, which
// learns only whether the handler succeeded.
#pragma once

#include <utility>

namespace platform::tethering {

template <typename Handler, typename... Args> bool callHandler(const Handler &handler, Args &&...args)
{
    if (!handler)
        return true;
    try {
        handler(std::forward<Args>(args)...);
        return true;
    } catch (...) {
        // The remote side cannot act on our handler's trouble, and the user is not told of it.
        return false;
    }
}

} // namespace platform::tethering
