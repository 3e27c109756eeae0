/*
 * Serves one inbound connection. The constructor takes the socket over, arms the header and total
 * timers, and reads at once. readRequest() feeds the reader until the request is done or has
 * failed, answer() writes the reply and closes gracefully, and drop() aborts. The m_dropped and
 * m_requestRead flags let timers, disconnects and errors fire in any order while the request is
 * handed on and the connection is ended at most once.
 */
#include "platform/tethering/peerconnection.h"

#include <QTcpSocket>

namespace platform::tethering {

PeerConnection::PeerConnection(QTcpSocket *socket, Timeouts timeouts, WireReader::Gate gate, RequestHandler handler,
                               QObject *parent)
    : QObject(parent), m_socket(socket), m_address(QHostAddress(socket->peerAddress().toIPv4Address())),
      m_timeouts(timeouts), m_reader({MessageKind::Pair, MessageKind::ProfilesRequest, MessageKind::Connect,
                                      MessageKind::Resource, MessageKind::Shutdown}),
      m_handler(std::move(handler))
{
    m_reader.setGate(std::move(gate));
    // Reparented so that the socket is deleted together with the connection.
    m_socket->setParent(this);
    m_quietTimeout.setSingleShot(true);
    m_totalTimeout.setSingleShot(true);
    connect(&m_quietTimeout, &QTimer::timeout, this, &PeerConnection::drop);
    connect(&m_totalTimeout, &QTimer::timeout, this, &PeerConnection::drop);
    connect(m_socket, &QTcpSocket::readyRead, this, &PeerConnection::readRequest);
    connect(m_socket, &QTcpSocket::disconnected, this, &PeerConnection::drop);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &PeerConnection::drop);
    m_quietTimeout.start(timeouts.headerMs);
    m_totalTimeout.start(timeouts.totalMs);
    // Bytes may already have arrived before readyRead was connected.
    readRequest();
}

void PeerConnection::readRequest()
{
    if (m_requestRead || m_dropped) {
        // One request per connection: whatever follows it is not read.
        m_socket->skip(m_socket->bytesAvailable());
        return;
    }
    const QByteArray bytes = m_socket->readAll();
    const WireReader::State state = m_reader.append(bytes);
    // After the header, every chunk restarts the idle timer. With the defaults a sender gets 5000
    // ms for the header, then up to 5000 ms between chunks, all within 30000 ms.
    if (m_reader.headerRead() && !bytes.isEmpty())
        m_quietTimeout.start(m_timeouts.idleMs);
    if (state == WireReader::State::Failed) {
        // A refused payload is told why, so that the sender can say it; anything malformed is dropped.
        if (m_reader.refusedByGate())
            answer(ackMessage(false, m_reader.error()));
        else
            drop();
        return;
    }
    if (state != WireReader::State::Done)
        return;
    m_requestRead = true;
    // The handler may take its time to answer; the total time-out still bounds it.
    m_quietTimeout.stop();
    m_handler(this, m_reader.take());
}

void PeerConnection::answer(const WireMessage &message)
{
    if (m_dropped)
        return;
    // Set here as well, so bytes that follow a refusal from the gate are skipped.
    m_requestRead = true;
    m_quietTimeout.stop();
    m_socket->write(message.encode());
    // The socket's disconnected signal then leads to drop(), so finished() follows an answer as
    // well.
    m_socket->disconnectFromHost();
}

void PeerConnection::drop()
{
    if (m_dropped)
        return;
    m_dropped = true;
    m_quietTimeout.stop();
    m_totalTimeout.stop();
    // Disconnected first, so the abort below cannot call back into this object.
    m_socket->disconnect(this);
    m_socket->abort();
    Q_EMIT finished();
    // Deferred, so the receivers of finished() and the running slot return before deletion.
    deleteLater();
}

} // namespace platform::tethering
