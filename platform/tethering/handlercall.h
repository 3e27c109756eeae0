// Runs a user-bound tethering event handler: whatever it throws stays inside the component.
#pragma once

#include <utility>

namespace platform::tethering {

template <typename Handler, typename... Args> void callHandler(const Handler &handler, Args &&...args)
{
    if (!handler)
        return;
    try {
        handler(std::forward<Args>(args)...);
    } catch (...) {
        // The remote side cannot act on our handler's trouble, and the user is not told of it.
    }
}

} // namespace platform::tethering
