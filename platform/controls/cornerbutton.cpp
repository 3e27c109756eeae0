/*
 * Forwards each QPushButton click to the stored handler through the core event dispatcher, and
 * does nothing while no handler is set.
 */
#include "platform/controls/cornerbutton.h"

#include "platform/core/errorreport.h"

namespace platform::controls {

CornerButton::CornerButton(QWidget *parent) : CornerButton(QString(), parent) {}

CornerButton::CornerButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_onClick)
            core::dispatchEvent(m_onClick);
    });
}

void CornerButton::setOnClick(std::function<void()> handler)
{
    m_onClick = std::move(handler);
}

} // namespace platform::controls
