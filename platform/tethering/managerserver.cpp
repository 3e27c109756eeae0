#include "platform/tethering/managerserver.h"

#include "platform/tethering/peerconnection.h"

#include <QTcpSocket>

namespace platform::tethering {

ManagerServer::ManagerServer(Factory factory, QObject *parent) : QObject(parent), m_factory(std::move(factory))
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
    for (PeerConnection *connection : connections) {
        connection->disconnect(this);
        delete connection;
    }
    m_open = 0;
    m_openByAddress.clear();
}

void ManagerServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Each open connection may hold a request in memory, so their number bounds memory; the
        // bound per address keeps one host from locking the others out.
        const QString address = QHostAddress(socket->peerAddress().toIPv4Address()).toString();
        if (m_open >= kMaxConnections || m_openByAddress.value(address) >= kMaxConnectionsPerAddress) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        PeerConnection *connection = m_factory(socket);
        if (!connection)
            continue;
        ++m_open;
        ++m_openByAddress[address];
        connect(connection, &PeerConnection::finished, this, [this, address] {
            --m_open;
            if (--m_openByAddress[address] <= 0)
                m_openByAddress.remove(address);
        });
    }
}

} // namespace platform::tethering
