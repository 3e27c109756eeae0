// Tells the user something they should know and waits for the OK: a message box unless a test
// has installed its own.
// Blocks: inform() returns only when the user has closed the message.
#pragma once

#include "platform/core/seam.h"

#include <QString>

namespace platform::core {

class MessageBox : public Seam<MessageBox>
{
public:
    virtual ~MessageBox() = default;
    virtual void inform(const QString &text) = 0;

    // The desktop's own; current() gives it unless a test has installed another.
    static MessageBox &desktop();
};

} // namespace platform::core
