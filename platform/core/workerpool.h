// A few worker threads of the program's own for its long steps (picture decodes and encodes,
// downloads). Never Qt's global pool: Qt3D runs the jobs of every frame there and the UI thread
// waits for them, so a decode queued in front of them would stop the windows painting.
// Waiting steps are bounded, and a step that nobody waits for any more is dropped before it starts.
// Thread: start() is called on the UI thread; the steps run on the pool's threads.
#pragma once

#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

namespace platform::core {

class WorkerPool
{
public:
    // `threads` run at once; at most `maxWaiting` more wait for one of them.
    WorkerPool(const QString &name, int threads, int maxWaiting);
    // Closes the pool (below).
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // The pool for decoding and encoding pictures: one thread on a machine of two cores, two on
    // larger ones, so that the renderer and the UI thread keep a core.
    static WorkerPool &pictures();

    // Queues `step`, which runs unless `wanted` is false by the time a thread takes it. Raises
    // PlatformError when the queue is full or the pool is closed.
    void start(std::function<void()> step, std::shared_ptr<const std::atomic<bool>> wanted);

    // Takes no more work, drops the steps that wait and blocks until those that run have ended.
    // Called before the application object goes, so that no step starts during its teardown or
    // hands a result to it as it is destroyed.
    void close();

    int threads() const { return m_threads.maxThreadCount(); }
    // Steps queued that have not started (or been dropped) yet.
    int waiting() const { return m_waiting.load(); }
    // Blocks until every queued step has run or been dropped; for tests and shutdown.
    void waitForDone() { m_threads.waitForDone(); }

private:
    QString m_name;
    int m_maxWaiting;
    std::shared_ptr<std::atomic<bool>> m_closing = std::make_shared<std::atomic<bool>>(false);
    std::atomic<int> m_waiting{0};
    QThreadPool m_threads;
};

} // namespace platform::core
