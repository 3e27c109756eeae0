/*
 * Runs one discovery round: the constructor binds a fresh socket, broadcasts the encoded discovery
 * to every allowed broadcast address and starts the window timer. Answers arriving on that socket
 * during the window are checked and collected, one entry per identifier and address; when the
 * single-shot window expires, finish closes the socket, hands the list to the callback and
 * schedules deletion.
 */
#include "platform/tethering/discoverysession.h"

#include "platform/tethering/discoverylistener.h"
#include "platform/tethering/wirereader.h"

#include <QNetworkDatagram>

namespace platform::tethering {

namespace {

// Caps the collected managers so a flood of announcements cannot grow the list without bound.
constexpr int kMaxFound = 64;

} // namespace

DiscoverySession::DiscoverySession(AllowedAdapter adapter, quint16 discoveryPort, int windowMs,
                                   const WireMessage &discovery, const QString &ownIdentifier, Finished finished,
                                   QObject *parent)
    : QObject(parent), m_adapter(adapter), m_ownIdentifier(ownIdentifier), m_finished(std::move(finished))
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &DiscoverySession::readAnswers);
    m_window.setSingleShot(true);
    connect(&m_window, &QTimer::timeout, this, &DiscoverySession::finish);
    const QHostAddress local = adapter == AllowedAdapter::Loopback ? QHostAddress(QHostAddress::LocalHost)
                                                                   : QHostAddress(QHostAddress::AnyIPv4);
    // Port 0 picks a free port, so answers return to this session rather than to the shared
    // discovery port. If binding fails nothing is sent, but the window still runs and the callback
    // gets an empty list.
    if (m_socket.bind(local, 0)) {
        const QByteArray datagram = discovery.encode();
        for (const QHostAddress &broadcast : Adapters::broadcastAddresses(adapter))
            if (Adapters::permits(adapter, broadcast))
                m_socket.writeDatagram(datagram, broadcast, discoveryPort);
    }
    m_window.start(windowMs);
}

void DiscoverySession::readAnswers()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram(DiscoveryListener::kMaxDatagram);
        if (!Adapters::permits(m_adapter, datagram.senderAddress()))
            continue;
        const std::optional<WireMessage> message = WireReader::fromDatagram(datagram.data(), {MessageKind::Announce});
        if (!message)
            continue;
        ManagerInfo info;
        info.identifier = message->text("manager");
        info.text = message->text("text");
        // Taking the IPv4 form turns an IPv4-mapped IPv6 sender into a plain IPv4 address, so
        // later comparisons match.
        info.address = QHostAddress(datagram.senderAddress().toIPv4Address());
        info.port = message->port("port");
        // An empty text is accepted but the field must be present; port 0 leaves nothing to
        // connect to.
        if (info.identifier.isEmpty() || !message->hasText("text") || info.port == 0 ||
            info.identifier == m_ownIdentifier || m_found.size() >= kMaxFound)
            continue;
        // The same identifier from another address is another manager, found beside it.
        const bool known = std::any_of(m_found.cbegin(), m_found.cend(), [&](const ManagerInfo &found) {
            return isManager(found, info.identifier, info.address);
        });
        if (!known)
            m_found.append(info);
    }
}

void DiscoverySession::finish()
{
    m_socket.close();
    m_finished(m_found);
    deleteLater();
}

} // namespace platform::tethering
