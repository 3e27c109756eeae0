// A host on the LAN that means harm to a manager on loopback, played from the test's own process
// through addresses of its own (127.0.0.2 and on are distinct addresses on Linux): it pairs under
// made-up identities and holds connections that send one whole header and then nothing, opening
// each again as soon as it is dropped.
#pragma once

#include "platform/tethering/wiremessage.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <optional>

class QTcpSocket;

class HostileHost : public QObject
{
    Q_OBJECT
public:
    explicit HostileHost(quint16 targetPort) : m_port(targetPort) {}
    ~HostileHost() override;

    // 127.0.0.n.
    static QHostAddress loopback(int n);
    static platform::tethering::WireMessage pairRequest(const QString &identifier);
    // One request to the manager at `port`, sent from `from`, and its answer, if any came.
    static std::optional<platform::tethering::WireMessage>
    request(quint16 port, const platform::tethering::WireMessage &message, const QHostAddress &from);

    // Pairs under `count` new identities, from the addresses in turn; the status of each answer.
    QStringList pairStrangers(int count, const QList<QHostAddress> &from);
    // Holds `perAddress` connections from each address, from now until this host goes.
    void holdConnections(const QList<QHostAddress> &from, int perAddress);
    // Whether every held connection has got through to the manager at least once.
    bool allTried() const;

private:
    struct Held
    {
        QHostAddress from;
        QTcpSocket *socket = nullptr;
        bool tried = false;
    };
    void open(int index);

    quint16 m_port;
    QList<Held> m_held;
    bool m_ending = false;
};
