// Shows a window modally: the other windows take no input until it hides. The desktop's own runs a
// local event loop; a test can install one that scripts the visit instead.
// Blocks: showModal() runs on the UI thread and returns only when the window is hidden again, which
// may take as long as the user likes.
#pragma once

#include "platform/core/seam.h"

namespace platform::core {

class Form;

class ModalShow : public Seam<ModalShow>
{
public:
    virtual ~ModalShow() = default;
    // Shows `form` with its show handler and returns once it is hidden (closed). An error of the
    // show handler hides the window again and goes to the caller.
    virtual void showModal(Form &form) = 0;

    // The desktop's own; current() gives it unless a test has installed another.
    static ModalShow &desktop();
};

} // namespace platform::core
