// Sends one message to a remote manager over TCP and waits for its one-message answer.
// Blocks: runs on the UI thread and waits, without an event loop, for the connection (at most
// connectMs) and then for the transfer and the answer (at most transferMs).
#pragma once

#include "platform/tethering/wiremessage.h"

#include <QHostAddress>

namespace platform::tethering {

class BlockingRequest
{
public:
    BlockingRequest(int connectMs, int transferMs) : m_connectMs(connectMs), m_transferMs(transferMs) {}

    // Raises PlatformError when the peer cannot be reached or does not answer in time.
    WireMessage exchange(const QHostAddress &address, quint16 port, const WireMessage &request) const;

private:
    int m_connectMs;
    int m_transferMs;
};

} // namespace platform::tethering
