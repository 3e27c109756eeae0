/*
 * Answers discovery broadcasts on a shared UDP port. listen records the allowed adapter and our
 * own identifier, then binds; each readyRead drains all pending datagrams, skips disallowed or
 * portless senders, non-Discover messages, anonymous ones and our own, and replies to the sender's
 * address and port with a freshly built announcement.
 */
#include "platform/tethering/discoverylistener.h"

#include "platform/tethering/wirereader.h"

#include <QNetworkDatagram>

namespace platform::tethering {

DiscoveryListener::DiscoveryListener(std::function<WireMessage()> announcement, QObject *parent)
    : QObject(parent), m_announcement(std::move(announcement))
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &DiscoveryListener::readDatagrams);
}

QString DiscoveryListener::listen(AllowedAdapter adapter, quint16 port, const QString &ownIdentifier)
{
    m_adapter = adapter;
    m_ownIdentifier = ownIdentifier;
    // Several copies on one host share the port; a broadcast reaches each of them.
    if (!m_socket.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return QStringLiteral("Can't listen on discovery port %1: %2").arg(port).arg(m_socket.errorString());
    return {};
}

void DiscoveryListener::close()
{
    m_socket.close();
}

void DiscoveryListener::readDatagrams()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram(kMaxDatagram);
        // A sender port of zero leaves nowhere to send the reply.
        if (!Adapters::permits(m_adapter, datagram.senderAddress()) || datagram.senderPort() <= 0)
            continue;
        const std::optional<WireMessage> message = WireReader::fromDatagram(datagram.data(), {MessageKind::Discover});
        // Skipping our own identifier keeps this copy from answering its own discovery session.
        if (!message || message->text("manager").isEmpty() || message->text("manager") == m_ownIdentifier)
            continue;
        // The announcement is built anew for each reply, so it reflects the state at that moment.
        m_socket.writeDatagram(m_announcement().encode(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

} // namespace platform::tethering
