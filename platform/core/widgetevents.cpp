/*
 * Filters a control's events, turning key presses into key-down calls and the control's own
 * resizes into resize calls, both through dispatchEvent.
 */
#include "platform/core/widgetevents.h"

#include "platform/core/errorreport.h"

#include <QKeyEvent>

namespace platform::core {

WidgetEvents::WidgetEvents(QWidget *widget) : QObject(widget), m_widget(widget)
{
    widget->installEventFilter(this);
}

bool WidgetEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_onKeyDown) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        quint16 key = keyCodeOf(*keyEvent);
        QChar keyChar = keyCharOf(*keyEvent);
        dispatchEvent([&] { m_onKeyDown(key, keyChar, keyEvent->modifiers()); });
    } else if (event->type() == QEvent::Resize && watched == m_widget && m_onResize) {
        dispatchEvent(m_onResize);
    }
    // Returning false lets the control handle every event as usual after the handler.
    return false;
}

} // namespace platform::core
