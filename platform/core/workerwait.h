// Runs one step (a decode, an encode) on a worker thread while the UI thread waits for it in a
// BusyWait, so the windows keep painting and the show keeps turning meanwhile.
// Blocks: the UI thread's caller, until the step is done or the bound passes.
#pragma once

#include "platform/core/busywait.h"
#include "platform/core/platformerror.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform::core {

// The step's result, or the step's error raised again on the caller's thread, with the step run
// on `pool` while the caller waits in `wait` (set up with its way out, if any). A step still running
// when `timeoutMs` passes, or when the wait is ended from elsewhere, raises PlatformError; it then
// ends on its own and its result is dropped. The step must not touch what the UI thread owns.
template <typename Step>
std::invoke_result_t<Step> runWhileWaiting(BusyWait &wait, QThreadPool &pool, Step step, int timeoutMs)
{
    using Result = std::invoke_result_t<Step>;
    struct Outcome
    {
        std::optional<Result> result;
        std::exception_ptr error;
        bool done = false;
        QPointer<BusyWait> wait;
    };
    auto outcome = std::make_shared<Outcome>();
    outcome->wait = &wait;
    pool.start([outcome, step = std::move(step)]() mutable {
        std::optional<Result> result;
        std::exception_ptr error;
        try {
            result.emplace(step());
        } catch (...) {
            error = std::current_exception();
        }
        // The outcome is written on the UI thread only, where the waiting caller reads it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [outcome, result = std::move(result), error]() mutable {
                outcome->result = std::move(result);
                outcome->error = error;
                outcome->done = true;
                if (outcome->wait)
                    outcome->wait->finish();
            },
            Qt::QueuedConnection);
    });
    const bool ended = wait.wait(timeoutMs);
    outcome->wait = nullptr;
    if (!outcome->done)
        throw PlatformError(ended ? QStringLiteral("The work was ended")
                                  : QStringLiteral("The work did not end in %1 ms").arg(timeoutMs));
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return std::move(*outcome->result);
}

// The same in a wait of its own, on the global pool.
template <typename Step> std::invoke_result_t<Step> runWhileWaiting(Step step, int timeoutMs = 120000)
{
    BusyWait wait;
    return runWhileWaiting(wait, *QThreadPool::globalInstance(), std::move(step), timeoutMs);
}

} // namespace platform::core
