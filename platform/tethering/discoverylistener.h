// Listens on the shared UDP discovery port and answers each valid discovery with who we are;
// it never sends anything on its own. Lives on the network thread.
#pragma once

#include "platform/tethering/adapters.h"
#include "platform/tethering/wiremessage.h"

#include <QObject>
#include <QUdpSocket>
#include <functional>

namespace platform::tethering {

class DiscoveryListener : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxDatagram = 8 * 1024;

    // `announcement` gives the answer to send.
    DiscoveryListener(std::function<WireMessage()> announcement, QObject *parent = nullptr);

    // Returns an error text when the port cannot be bound. A discovery from `ownIdentifier`, our
    // own, goes unanswered.
    QString listen(AllowedAdapter adapter, quint16 port, const QString &ownIdentifier);
    void close();

private:
    void readDatagrams();

    QUdpSocket m_socket;
    std::function<WireMessage()> m_announcement;
    AllowedAdapter m_adapter = AllowedAdapter::Network;
    QString m_ownIdentifier;
};

} // namespace platform::tethering
