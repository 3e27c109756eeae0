// Waits on the UI thread for work that runs elsewhere, without freezing the program: a local event
// loop keeps the windows painting, the timers ticking and the animation running, while user input
// to the windows that were open when the wait began is held off (dropped) under a busy cursor.
// Blocks: the UI thread's caller, until finish() is called or the wait's own bound passes.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QWidget;
class QWindow;

namespace platform::core {

class BusyWait : public QObject
{
    Q_OBJECT
public:
    BusyWait();
    ~BusyWait() override;
    BusyWait(const BusyWait &) = delete;
    BusyWait &operator=(const BusyWait &) = delete;

    // Lets input to `widget` (and its children) through: the one way out of a wait. `onUse`
    // runs when such input arrives, before the widget sees it.
    void allowInput(QWidget *widget, std::function<void()> onUse = {});

    // Lets a close of `window` (its close box) through as well, after `onUse` has run.
    void allowClose(QWidget *window, std::function<void()> onUse = {});

    // Runs the local loop until finish() or `timeoutMs`; true when finished in time.
    bool wait(int timeoutMs);
    // Ends the wait; callable before wait() (it then returns at once) and from any handler.
    void finish();
    bool finished() const { return m_finished; }

    // Whether any wait is running on the UI thread now.
    static bool active();
    // Emits idle() once the last running wait has returned (queued, so that the handler that
    // waited has finished first).
    static BusyWait *notifier();

Q_SIGNALS:
    void idle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit BusyWait(bool notifierOnly);
    bool allowed(QObject *target) const;

    QEventLoop m_loop;
    bool m_finished = false;
    bool m_waiting = false;
    QSet<QWidget *> m_heldWindows;
    // Surfaces that are not widgets, such as a 3D view's, which take their input directly.
    QList<QPointer<QWindow>> m_heldSurfaces;
    QList<QPair<QPointer<QWidget>, std::function<void()>>> m_allowed;
    QList<QPair<QPointer<QWidget>, std::function<void()>>> m_allowedClose;
};

} // namespace platform::core
