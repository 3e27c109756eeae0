// Hands the key presses and size changes of a child control to window handlers, the way a form
// hands over its own.
#pragma once

#include "platform/core/form.h"

#include <QObject>

namespace platform::core {

class WidgetEvents : public QObject
{
    Q_OBJECT
public:
    // Watches `widget` and lives as long as it does.
    explicit WidgetEvents(QWidget *widget);

    // Runs before the control's own handling of the key, which still takes place.
    void setOnKeyDown(Form::KeyDownHandler handler) { m_onKeyDown = std::move(handler); }
    // Runs after every change of the control's size.
    void setOnResize(std::function<void()> handler) { m_onResize = std::move(handler); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    Form::KeyDownHandler m_onKeyDown;
    std::function<void()> m_onResize;
};

} // namespace platform::core
