/*
 * Queues steps on a private QThreadPool behind a waiting bound; each queued step checks the shared
 * closing flag and its own wanted flag when a thread takes it.
 */
#include "platform/core/workerpool.h"

#include "platform/core/platformerror.h"

#include <QThread>
#include <algorithm>

namespace platform::core {

WorkerPool::WorkerPool(const QString &name, int threads, int maxWaiting) : m_name(name), m_maxWaiting(maxWaiting)
{
    m_threads.setObjectName(name);
    // At least one thread, even when zero or less is asked for.
    m_threads.setMaxThreadCount(std::max(1, threads));
}

WorkerPool::~WorkerPool()
{
    close();
}

void WorkerPool::close()
{
    *m_closing = true;
    // Queued steps then see the flag and return without running, so this waits only for running
    // ones.
    m_threads.waitForDone();
}

WorkerPool &WorkerPool::pictures()
{
    // Outlives the application object, which closes it before it goes.
    static WorkerPool pool(QStringLiteral("pictures"), std::clamp(QThread::idealThreadCount() / 2, 1, 2), 32);
    return pool;
}

void WorkerPool::start(std::function<void()> step, std::shared_ptr<const std::atomic<bool>> wanted)
{
    if (*m_closing)
        throw PlatformError(QStringLiteral("The %1 pool takes no more work").arg(m_name));
    if (m_waiting.load() >= m_maxWaiting)
        throw PlatformError(
            QStringLiteral("Too much work is waiting (%1 steps in the %2 pool)").arg(m_maxWaiting).arg(m_name));
    ++m_waiting;
    // The count drops as soon as a thread takes the step, whether it runs or is dropped, so
    // waiting() counts only steps not yet taken.
    m_threads.start([this, step = std::move(step), wanted = std::move(wanted), closing = m_closing] {
        --m_waiting;
        if (*closing || (wanted && !wanted->load()))
            return;
        step();
    });
}

} // namespace platform::core
