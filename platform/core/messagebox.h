// Tells the user something they should know and waits for the OK: a message box unless a test
// has installed its own.
// Blocks: inform() returns only when the user has closed the message.
#pragma once

#include <QString>

namespace platform::core {

class MessageBox
{
public:
    virtual ~MessageBox() = default;
    virtual void inform(const QString &text) = 0;

    // The messages in use; a message box unless a test has installed its own.
    static MessageBox &current();
    // Installs `messages` (not owned); nullptr goes back to the message box.
    static void install(MessageBox *messages);
};

} // namespace platform::core
