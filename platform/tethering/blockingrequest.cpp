/*
 * Performs a synchronous request and answer on a local socket: connect within m_connectMs, then
 * write the request and read the answer under a single deadline of m_transferMs. Any failure along
 * the way is raised as PlatformError, and the socket closes when the function returns.
 */
#include "platform/tethering/blockingrequest.h"

#include "platform/core/platformerror.h"
#include "platform/tethering/framereader.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace platform::tethering {

WireMessage BlockingRequest::exchange(const QHostAddress &address, quint16 port, const WireMessage &request) const
{
    using core::PlatformError;
    QTcpSocket socket;
    socket.connectToHost(address, port);
    if (!socket.waitForConnected(m_connectMs))
        throw PlatformError(QStringLiteral("Can't connect to %1:%2: %3")
                                .arg(address.toString())
                                .arg(port)
                                .arg(socket.errorString()));

    // The deadline starts after the connection and is shared by writing and reading: with
    // transferMs 5000, if sending takes 2000, the answer has 3000 left.
    const QDeadlineTimer deadline(m_transferMs);
    socket.write(request.encode());
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime())))
            throw PlatformError(QStringLiteral("Sending to %1 failed: %2").arg(address.toString(), socket.errorString()));
    }

    FrameReader reader(WireMessage::kControlLimit);
    for (;;) {
        reader.append(socket.readAll());
        // The first readAll may return nothing; the loop then waits for more bytes instead of
        // failing.
        if (std::optional<WireMessage> answer = reader.next())
            return *answer;
        if (reader.failed())
            throw PlatformError(QStringLiteral("Malformed answer from %1").arg(address.toString()));
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            throw PlatformError(QStringLiteral("No answer from %1: %2").arg(address.toString(), socket.errorString()));
    }
}

} // namespace platform::tethering
