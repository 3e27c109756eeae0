// Runs one step (a decode, an encode) on a worker pool while the UI thread waits for it in a
// BusyWait, so the windows keep painting and the show keeps turning meanwhile.
// Blocks: the UI thread's caller, until the step is done or the bound passes.
#pragma once

#include "platform/core/busywait.h"
#include "platform/core/platformerror.h"
#include "platform/core/workerpool.h"

#include <QCoreApplication>
#include <QPointer>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform::core {

// How long a handler waits for one picture's decode or encode before it gives up on it.
constexpr int kPictureStepBoundMs = 120000;

// A step started on a pool: its result or error once done. Read and written on the UI thread only;
// the worker hands its outcome over through the UI thread's event loop.
template <typename Result> class PendingWork
{
public:
    bool done() const { return m_done; }
    // Nobody wants the result any more: a step that has not started is dropped. A step that a
    // handler waits for is kept, so that its wait ends with the result instead of at the bound.
    void abandon()
    {
        if (m_waiters == 0)
            *m_wanted = false;
    }
    bool abandoned() const { return !*m_wanted; }

private:
    template <typename R> friend R awaitWork(BusyWait &, const std::shared_ptr<PendingWork<R>> &, int);
    template <typename Step>
    friend std::shared_ptr<PendingWork<std::invoke_result_t<Step>>> startWork(WorkerPool &, Step);

    std::optional<Result> m_result;
    std::exception_ptr m_error;
    bool m_done = false;
    QPointer<BusyWait> m_wait;
    int m_waiters = 0;
    std::shared_ptr<std::atomic<bool>> m_wanted = std::make_shared<std::atomic<bool>>(true);
};

// Starts `step` on `pool`; raises PlatformError when the pool's queue is full. The step must not
// touch what the UI thread owns.
template <typename Step> std::shared_ptr<PendingWork<std::invoke_result_t<Step>>> startWork(WorkerPool &pool, Step step)
{
    using Result = std::invoke_result_t<Step>;
    auto pending = std::make_shared<PendingWork<Result>>();
    std::weak_ptr<PendingWork<Result>> weak = pending;
    pool.start(
        [weak, step = std::move(step)]() mutable {
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(step());
            } catch (...) {
                error = std::current_exception();
            }
            QCoreApplication *application = QCoreApplication::instance();
            if (!application)
                return;
            QMetaObject::invokeMethod(
                application,
                [weak, result = std::move(result), error]() mutable {
                    const std::shared_ptr<PendingWork<Result>> pending = weak.lock();
                    if (!pending)
                        return;
                    pending->m_result = std::move(result);
                    pending->m_error = error;
                    pending->m_done = true;
                    if (pending->m_wait)
                        pending->m_wait->finish();
                },
                Qt::QueuedConnection);
        },
        pending->m_wanted);
    return pending;
}

// The step's result, or its error raised again on the caller's thread; at once when it is done
// already, otherwise after waiting in `wait` (set up with its way out, if any). A step still
// running when `timeoutMs` passes, or when the wait is ended from elsewhere, raises PlatformError
// and is abandoned: dropped if it has not started, its result dropped if it has.
template <typename Result>
Result awaitWork(BusyWait &wait, const std::shared_ptr<PendingWork<Result>> &pending, int timeoutMs)
{
    if (!pending->m_done) {
        pending->m_wait = &wait;
        ++pending->m_waiters;
        const bool ended = wait.wait(timeoutMs);
        --pending->m_waiters;
        pending->m_wait = nullptr;
        if (!pending->m_done) {
            pending->abandon();
            throw PlatformError(ended ? QStringLiteral("The work was ended")
                                      : QStringLiteral("The work did not end in %1 ms").arg(timeoutMs));
        }
    }
    if (pending->m_error)
        std::rethrow_exception(pending->m_error);
    return *pending->m_result;
}

// The two above in one: `step` run on `pool` while the caller waits in `wait`.
template <typename Step>
std::invoke_result_t<Step> runWhileWaiting(BusyWait &wait, WorkerPool &pool, Step step, int timeoutMs)
{
    return awaitWork(wait, startWork(pool, std::move(step)), timeoutMs);
}

// The same in a wait of its own, on the picture pool.
template <typename Step> std::invoke_result_t<Step> runWhileWaiting(Step step, int timeoutMs = kPictureStepBoundMs)
{
    BusyWait wait;
    return runWhileWaiting(wait, WorkerPool::pictures(), std::move(step), timeoutMs);
}

} // namespace platform::core
