#include "platform/tethering/peerconnection.h"

#include <QTcpSocket>

namespace platform::tethering {

PeerConnection::PeerConnection(QTcpSocket *socket, int timeoutMs, RequestHandler handler, QObject *parent)
    : QObject(parent), m_socket(socket), m_handler(std::move(handler))
{
    m_socket->setParent(this);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &PeerConnection::drop);
    connect(m_socket, &QTcpSocket::readyRead, this, &PeerConnection::readRequest);
    connect(m_socket, &QTcpSocket::disconnected, this, &PeerConnection::drop);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &PeerConnection::drop);
    m_timeout.start(timeoutMs);
    readRequest();
}

void PeerConnection::readRequest()
{
    if (m_answered) {
        // One request per connection: whatever follows it is not read.
        m_socket->read(m_socket->bytesAvailable());
        return;
    }
    m_reader.append(m_socket->readAll());
    std::optional<WireMessage> request = m_reader.next();
    if (m_reader.failed()) {
        drop();
        return;
    }
    if (!request)
        return;
    m_answered = true;
    const std::optional<WireMessage> answer = m_handler(*request, m_socket->peerAddress());
    if (!answer) {
        drop();
        return;
    }
    m_socket->write(answer->encode());
    m_socket->disconnectFromHost();
}

void PeerConnection::drop()
{
    m_timeout.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    deleteLater();
}

} // namespace platform::tethering
