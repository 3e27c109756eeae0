// Helpers shared by all test executables: a sandbox folder, waiting for a condition, test data.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace testsupport {

// A fresh folder that is removed when the Sandbox goes out of scope.
class Sandbox
{
public:
    Sandbox();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Measures how long the UI thread's event loop goes without running a 10 ms timer: the longest
// time the windows could not have painted while the probe ran.
class LoopLatencyProbe
{
public:
    LoopLatencyProbe();
    ~LoopLatencyProbe();
    int longestGapMs() const { return m_longestGapMs; }
    int ticks() const { return m_ticks; }

private:
    struct Ticker;
    Ticker *m_ticker;
    int m_longestGapMs = 0;
    int m_ticks = 0;
};

// Keeps the picture pool's work from starting, and runs `during` at the first turn of the event loop
// at which a step waits in the pool's queue (the step under test, from inside its wait): between
// the start of that step's work and its end being seen by the waiting step. `during` never runs
// when no step is queued, so ran() tells that the step went to the pool.
class HeldWorkers
{
public:
    explicit HeldWorkers(std::function<void()> during);
    ~HeldWorkers();
    HeldWorkers(const HeldWorkers &) = delete;
    HeldWorkers &operator=(const HeldWorkers &) = delete;
    bool ran() const { return m_ran; }

private:
    struct Gate;
    Gate *m_gate;
    int m_threads = 0;
    bool m_ran = false;
};

// Spins the event loop until `done` holds or `timeoutMs` (scaled as below) passes; returns
// whether it held.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000);

// `timeoutMs` times GLINT_TEST_TIMEOUT_SCALE (1 when unset), which sanitizer builds set because
// everything there runs several times slower.
int scaledTimeout(int timeoutMs);

// The message of the platform error that `operation` raises; empty when it raises none.
QString raisedMessage(const std::function<void()> &operation);

// Folder of checked-in test data of the current test area (set by CTest).
QString testDataPath(const QString &name);

} // namespace testsupport
