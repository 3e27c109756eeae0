#include "tests/support/testsupport.h"

#include "platform/core/platformerror.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <memory>

namespace testsupport {

Sandbox::Sandbox() = default;

struct HeldWorkers::Gate
{
    std::shared_ptr<QSemaphore> open = std::make_shared<QSemaphore>();
    // Ends the pending call when the holder goes first.
    QObject context;
};

HeldWorkers::HeldWorkers(std::function<void()> during)
    : m_gate(new Gate), m_savedThreads(QThreadPool::globalInstance()->maxThreadCount())
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->waitForDone();
    pool->setMaxThreadCount(1);
    pool->start([open = m_gate->open] { open->acquire(); });
    QTimer::singleShot(0, &m_gate->context, [this, during = std::move(during), open = m_gate->open] {
        // Let go first: `during` may wait for work of its own.
        open->release();
        during();
        m_ran = true;
    });
}

HeldWorkers::~HeldWorkers()
{
    if (!m_ran)
        m_gate->open->release();
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->waitForDone();
    pool->setMaxThreadCount(m_savedThreads);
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
