// A repeating timer whose tick handler runs on the UI thread, with errors going to the default
// error report.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace platform::core {

class Timer : public QObject
{
    Q_OBJECT
public:
    explicit Timer(int intervalMs = 1000, QObject *parent = nullptr);

    int interval() const { return m_timer.interval(); }
    // A new value starts the period anew; the same value changes nothing.
    void setInterval(int intervalMs);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    void setOnTimer(std::function<void()> handler) { m_onTimer = std::move(handler); }
    // Runs one tick now, as the event loop would; for tests that drive time themselves.
    void fire();

    // Milliseconds until the next tick, -1 when off.
    int remainingTime() const { return m_timer.remainingTime(); }

private:
    QTimer m_timer;
    bool m_enabled = true;
    std::function<void()> m_onTimer;
};

} // namespace platform::core
