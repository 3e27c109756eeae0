#include "platform/tethering/managerserver.h"

#include "platform/core/platformerror.h"

#include <QTcpSocket>

namespace platform::tethering {

ManagerServer::ManagerServer(PeerConnection::RequestHandler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, &ManagerServer::accept);
}

void ManagerServer::listen(const QHostAddress &address, int timeoutMs)
{
    m_timeoutMs = timeoutMs;
    if (!m_server.listen(address))
        throw core::PlatformError(QStringLiteral("Can't listen on %1: %2").arg(address.toString(), m_server.errorString()));
}

void ManagerServer::close()
{
    m_server.close();
    qDeleteAll(findChildren<PeerConnection *>(Qt::FindDirectChildrenOnly));
}

void ManagerServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Each open connection may buffer a whole stream, so their number is what bounds memory.
        if (findChildren<PeerConnection *>(Qt::FindDirectChildrenOnly).size() >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new PeerConnection(socket, m_timeoutMs, m_handler, this);
    }
}

} // namespace platform::tethering
