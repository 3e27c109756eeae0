// The server side of one TCP connection from a remote manager: reads one request within the
// size caps and time-outs, hands it on, writes the answer and closes. Lives on the network thread.
#pragma once

#include "platform/tethering/wirereader.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>

class QTcpSocket;

namespace platform::tethering {

class PeerConnection : public QObject
{
    Q_OBJECT
public:
    // Gets the whole request; answers it through answer(), now or later.
    using RequestHandler = std::function<void(PeerConnection *connection, WireMessage request)>;

    struct Timeouts
    {
        // A connection that has not sent a whole header by then is dropped.
        int headerMs = 5000;
        // After the header, a connection that sends nothing for this long while its request is
        // still coming is dropped: a copy writes its whole request at once, and on the LAN the
        // bytes do not stop for seconds.
        int idleMs = 5000;
        // From the start until the answer is written.
        int totalMs = 30000;
    };

    // Takes the socket over; the connection deletes itself when it is done.
    PeerConnection(QTcpSocket *socket, Timeouts timeouts, WireReader::Gate gate, RequestHandler handler,
                   QObject *parent);

    const QHostAddress &peerAddress() const { return m_address; }
    // Writes the answer and closes; nothing more is read.
    void answer(const WireMessage &message);
    // Closes without an answer; finished() follows at once.
    void drop();

Q_SIGNALS:
    void finished();

private:
    void readRequest();

    QTcpSocket *m_socket;
    QHostAddress m_address;
    Timeouts m_timeouts;
    // The header's time-out, then the idle time-out; stopped once the request has been read.
    QTimer m_quietTimeout;
    QTimer m_totalTimeout;
    WireReader m_reader;
    RequestHandler m_handler;
    bool m_requestRead = false;
    bool m_dropped = false;
};

} // namespace platform::tethering
