/*
 * Accepts TCP connections from remote managers, charges each to SharedLimit slots by address and
 * by peer or stranger standing, and hands the socket to the factory. A slot is held until the
 * connection reports finished; close drops every live connection and resets the slot counts.
 */
#include "platform/tethering/managerserver.h"

#include "platform/tethering/peerconnection.h"

#include <QTcpSocket>

namespace platform::tethering {

ManagerServer::ManagerServer(Factory factory, IsPeer isPeer, QObject *parent)
    : QObject(parent), m_factory(std::move(factory)), m_isPeer(std::move(isPeer))
{
    connect(&m_server, &QTcpServer::newConnection, this, &ManagerServer::accept);
}

QString ManagerServer::listen(const QHostAddress &address)
{
    if (!m_server.listen(address))
        return QStringLiteral("Can't listen on %1: %2").arg(address.toString(), m_server.errorString());
    return {};
}

void ManagerServer::close()
{
    m_server.close();
    const auto connections = findChildren<PeerConnection *>(Qt::FindDirectChildrenOnly);
    // Dropped, not deleted: whoever waits for a connection's end (a payload's memory) hears of it.
    for (PeerConnection *connection : connections) {
        // Disconnecting first keeps the finished handlers from releasing slots into the table
        // cleared below.
        connection->disconnect(this);
        connection->drop();
    }
    m_slots.clear();
}

void ManagerServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        const QHostAddress address = socket->peerAddress();
        // One slot per connection, charged as a stranger's unless the address is a peer's.
        std::optional<SharedLimit::Claim> slot = m_slots.take(address, !m_isPeer(address), 1);
        if (!slot) {
            // Over the limit, the socket is aborted at once rather than kept waiting.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        PeerConnection *connection = m_factory(socket);
        if (!connection) {
            m_slots.release(*slot);
            continue;
        }
        connect(connection, &PeerConnection::finished, this, [this, slot]() mutable { m_slots.release(*slot); });
    }
}

} // namespace platform::tethering
