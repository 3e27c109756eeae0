/*
 * Passes each value change to the handler through dispatchEvent, which reports any error it
 * raises.
 */
#include "platform/controls/spinbox.h"

#include "platform/core/errorreport.h"

namespace platform::controls {

SpinBox::SpinBox(QWidget *parent) : QSpinBox(parent)
{
    connect(this, &QSpinBox::valueChanged, this, [this] {
        if (m_onChange)
            core::dispatchEvent(m_onChange);
    });
}

} // namespace platform::controls
