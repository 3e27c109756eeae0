// The default error report: how an error that escaped an event handler reaches the user.
#pragma once

#include "platform/core/seam.h"

#include <QString>

namespace platform::core {

class ErrorReport : public Seam<ErrorReport>
{
public:
    virtual ~ErrorReport() = default;
    virtual void report(const QString &message) = 0;

    // The desktop's own; current() gives it unless a test has installed another.
    static ErrorReport &desktop();
};

// Runs a handler that an input, window or timer event triggered. This is the event loop's
// boundary: an error that leaves the handler is shown in the default error report and the loop
// goes on. Handlers that call each other directly do not go through here, so an error leaves
// the whole chain, as it would on a single call stack.
template <typename Fn> void dispatchEvent(Fn &&handler);

void reportException(std::exception_ptr error);

template <typename Fn> void dispatchEvent(Fn &&handler)
{
    try {
        handler();
    } catch (...) {
        reportException(std::current_exception());
    }
}

} // namespace platform::core
