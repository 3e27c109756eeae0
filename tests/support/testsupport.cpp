#include "tests/support/testsupport.h"

#include "platform/core/platformerror.h"
#include "platform/core/workerpool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <memory>

namespace testsupport {

Sandbox::Sandbox() = default;

struct HeldWorkers::Gate
{
    std::shared_ptr<QSemaphore> open = std::make_shared<QSemaphore>();
    // Looks, at each turn of the event loop, for the step under test in the pool's queue.
    QTimer watch;
};

HeldWorkers::HeldWorkers(std::function<void()> during) : m_gate(new Gate)
{
    platform::core::WorkerPool &pool = platform::core::WorkerPool::pictures();
    pool.waitForDone();
    // Every thread of the pool waits at the gate, so the step under test waits in the queue.
    m_threads = pool.threads();
    const auto holding = std::make_shared<QSemaphore>();
    for (int i = 0; i < m_threads; ++i)
        pool.start(
            [open = m_gate->open, holding] {
                holding->release();
                open->acquire();
            },
            nullptr);
    holding->acquire(m_threads);
    m_gate->watch.setInterval(0);
    QObject::connect(&m_gate->watch, &QTimer::timeout, [this, &pool, during = std::move(during)] {
        if (pool.waiting() == 0)
            return;
        m_gate->watch.stop();
        // Let go first: `during` may wait for work of its own.
        m_gate->open->release(m_threads);
        during();
        m_ran = true;
    });
    m_gate->watch.start();
}

HeldWorkers::~HeldWorkers()
{
    m_gate->watch.stop();
    if (!m_ran)
        m_gate->open->release(m_threads);
    platform::core::WorkerPool::pictures().waitForDone();
    delete m_gate;
}

struct LoopLatencyProbe::Ticker
{
    QTimer timer;
    QElapsedTimer sinceLast;
};

LoopLatencyProbe::LoopLatencyProbe() : m_ticker(new Ticker)
{
    m_ticker->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_ticker->timer, &QTimer::timeout, [this] {
        m_longestGapMs = std::max(m_longestGapMs, int(m_ticker->sinceLast.restart()));
        ++m_ticks;
    });
    m_ticker->sinceLast.start();
    m_ticker->timer.start(10);
}

LoopLatencyProbe::~LoopLatencyProbe()
{
    delete m_ticker;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(scaledTimeout(timeoutMs));
    // Each round sleeps until the next event comes (a signal, a socket, a timer of the code under
    // test) instead of for a fixed time; the short timer only bounds a round for conditions that
    // change on another thread without an event.
    QTimer wake;
    wake.setSingleShot(true);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        wake.start(int(std::min<qint64>(deadline.remainingTime(), 25)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

int scaledTimeout(int timeoutMs)
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("GLINT_TEST_TIMEOUT_SCALE", &ok);
    return ok && scale > 1 ? timeoutMs * scale : timeoutMs;
}

QString raisedMessage(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const platform::core::PlatformError &error) {
        return error.message();
    }
    return {};
}

QString testDataPath(const QString &name)
{
    return QDir(qEnvironmentVariable("GLINT_TEST_DATA")).filePath(name);
}

} // namespace testsupport
