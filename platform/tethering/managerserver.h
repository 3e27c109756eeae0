// The TCP side of a switched-on manager: accepts remote managers' requests, a bounded number at a
// time in all, from each address and from strangers together, and hands each connection to a
// factory. Lives on the network thread.
#pragma once

#include "platform/tethering/sharedlimit.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <functional>

namespace platform::tethering {

class PeerConnection;

class ManagerServer : public QObject
{
    Q_OBJECT
public:
    // Each open connection may hold a request in memory, so their number bounds memory. Strangers
    // together get half of them, so that the copies paired with us always find a slot.
    static constexpr int kMaxConnections = 16;
    static constexpr int kMaxConnectionsPerAddress = 4;
    static constexpr int kMaxStrangerConnections = 8;

    // Makes the connection for an accepted socket.
    using Factory = std::function<PeerConnection *(QTcpSocket *socket)>;
    // Whether an address is a peer's rather than a stranger's (see SharedLimit).
    using IsPeer = std::function<bool(const QHostAddress &address)>;

    ManagerServer(Factory factory, IsPeer isPeer, QObject *parent = nullptr);

    // Returns an error text when the address cannot be listened on.
    QString listen(const QHostAddress &address);
    void close();
    quint16 port() const { return m_server.serverPort(); }

private:
    void accept();

    QTcpServer m_server;
    Factory m_factory;
    IsPeer m_isPeer;
    SharedLimit m_slots{{kMaxConnections, kMaxConnectionsPerAddress, kMaxStrangerConnections}};
};

} // namespace platform::tethering
