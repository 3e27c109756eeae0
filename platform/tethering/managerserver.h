// The TCP side of a switched-on manager: accepts remote managers' requests, a bounded number
// at a time, and passes each one to the manager.
#pragma once

#include "platform/tethering/peerconnection.h"

#include <QTcpServer>

namespace platform::tethering {

class ManagerServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 8;

    explicit ManagerServer(PeerConnection::RequestHandler handler, QObject *parent = nullptr);

    // Raises PlatformError when the address cannot be listened on.
    void listen(const QHostAddress &address, int timeoutMs);
    void close();
    quint16 port() const { return m_server.serverPort(); }

private:
    void accept();

    QTcpServer m_server;
    PeerConnection::RequestHandler m_handler;
    int m_timeoutMs = 30000;
};

} // namespace platform::tethering
