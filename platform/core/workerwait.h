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

// The step's result, or the step's error raised again on the caller's thread. A step still running
// when `timeoutMs` passes raises PlatformError; it then ends on its own and its result is dropped.
// The step must not touch what the UI thread owns.
template <typename Step> std::invoke_result_t<Step> runWhileWaiting(Step step, int timeoutMs = 120000)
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
    BusyWait wait;
    outcome->wait = &wait;
    QThreadPool::globalInstance()->start([outcome, step = std::move(step)]() mutable {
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
    wait.wait(timeoutMs);
    outcome->wait = nullptr;
    if (!outcome->done)
        throw PlatformError(QStringLiteral("The work did not end in %1 ms").arg(timeoutMs));
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return std::move(*outcome->result);
}

} // namespace platform::core
