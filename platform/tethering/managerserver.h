// The TCP side of a switched-on manager: accepts remote managers' requests, a bounded number at a
// time in all and from each address, and hands each connection to a factory. Lives on the
// network thread.
#pragma once

#include <QHash>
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
    static constexpr int kMaxConnections = 16;
    static constexpr int kMaxConnectionsPerAddress = 4;

    // Makes the connection for an accepted socket.
    using Factory = std::function<PeerConnection *(QTcpSocket *socket)>;

    explicit ManagerServer(Factory factory, QObject *parent = nullptr);

    // Returns an error text when the address cannot be listened on.
    QString listen(const QHostAddress &address);
    void close();
    quint16 port() const { return m_server.serverPort(); }

private:
    void accept();

    QTcpServer m_server;
    Factory m_factory;
    int m_open = 0;
    QHash<QString, int> m_openByAddress;
};

} // namespace platform::tethering
