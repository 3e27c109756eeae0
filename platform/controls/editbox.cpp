/*
 * Reports a finished edit only when the text was modified, clearing that flag so that Return
 * followed by leaving the box reports once.
 */
#include "platform/controls/editbox.h"

#include "platform/core/errorreport.h"

namespace platform::controls {

EditBox::EditBox(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (!isModified())
            return;
        setModified(false);
        if (m_onChange)
            core::dispatchEvent(m_onChange);
    });
}

} // namespace platform::controls
