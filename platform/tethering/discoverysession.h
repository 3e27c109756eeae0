// One manager discovery: sends the discovery datagram from its own port, collects the valid
// answers for the discovery window and then reports the managers found, once. Lives on the
// network thread.
#pragma once

#include "platform/tethering/adapters.h"
#include "platform/tethering/managerinfo.h"
#include "platform/tethering/wiremessage.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

namespace platform::tethering {

class DiscoverySession : public QObject
{
    Q_OBJECT
public:
    using Finished = std::function<void(const QList<ManagerInfo> &)>;

    DiscoverySession(AllowedAdapter adapter, quint16 discoveryPort, int windowMs, const WireMessage &discovery,
                     const QString &ownIdentifier, Finished finished, QObject *parent);

private:
    void readAnswers();
    void finish();

    QUdpSocket m_socket;
    QTimer m_window;
    AllowedAdapter m_adapter;
    QString m_ownIdentifier;
    Finished m_finished;
    QList<ManagerInfo> m_found;
};

} // namespace platform::tethering
