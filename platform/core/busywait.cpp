#include "platform/core/busywait.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform::core {

namespace {

int g_activeWaits = 0;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
    case QEvent::Close: return true;
    default: return false;
    }
}

} // namespace

BusyWait::BusyWait(bool) {}

BusyWait::BusyWait()
{
    // Only the windows open now are held: a message box that a timer raises during the wait
    // must still take its click.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                m_heldWindows.insert(window);
        // A widget's own native window passes its input on to the widget, where the check above
        // applies; held here are the surfaces that no widget stands for.
        for (QWindow *surface : QGuiApplication::allWindows())
            if (surface->isVisible() && !surface->inherits("QWidgetWindow"))
                m_heldSurfaces.append(surface);
    }
}

BusyWait::~BusyWait()
{
    if (m_waiting)
        m_loop.quit();
}

void BusyWait::allowInput(QWidget *widget, std::function<void()> onUse)
{
    m_allowed.append({QPointer<QWidget>(widget), std::move(onUse)});
}

void BusyWait::allowClose(QWidget *window, std::function<void()> onUse)
{
    m_allowedClose.append({QPointer<QWidget>(window), std::move(onUse)});
}

bool BusyWait::wait(int timeoutMs)
{
    if (m_finished)
        return true;
    const bool gui = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    bound.start(timeoutMs);
    ++g_activeWaits;
    m_waiting = true;
    if (gui) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        qApp->installEventFilter(this);
    }
    m_loop.exec();
    if (gui) {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }
    m_waiting = false;
    if (--g_activeWaits == 0)
        QMetaObject::invokeMethod(notifier(), &BusyWait::idle, Qt::QueuedConnection);
    return m_finished;
}

void BusyWait::finish()
{
    m_finished = true;
    if (m_waiting)
        m_loop.quit();
}

bool BusyWait::active()
{
    return g_activeWaits > 0;
}

BusyWait *BusyWait::notifier()
{
    static BusyWait *instance = new BusyWait(true);
    return instance;
}

bool BusyWait::allowed(QObject *target) const
{
    for (const auto &[widget, onUse] : m_allowed) {
        if (!widget)
            continue;
        for (QObject *object = target; object; object = object->parent()) {
            if (object == widget.data()) {
                if (onUse)
                    onUse();
                return true;
            }
        }
    }
    return false;
}

bool BusyWait::eventFilter(QObject *watched, QEvent *event)
{
    if (!isUserInput(event->type()))
        return false;
    if (!watched->isWidgetType()) {
        if (!watched->isWindowType() || !m_heldSurfaces.contains(static_cast<QWindow *>(watched)))
            return false;
        // The user's close goes through the widget that holds the surface; other input is dropped.
        return event->type() != QEvent::Close;
    }
    QWidget *window = static_cast<QWidget *>(watched)->window();
    if (!m_heldWindows.contains(window))
        return false;
    if (event->type() == QEvent::Close) {
        for (const auto &[closing, onUse] : m_allowedClose) {
            if (closing == watched) {
                if (onUse)
                    onUse();
                return false;
            }
        }
        // Only the user's close box is held off; a close that a handler asks for goes through.
        if (!event->spontaneous())
            return false;
        // A dropped close must say no, or the window system takes it as done.
        event->ignore();
        return true;
    }
    return !allowed(watched);
}

} // namespace platform::core
