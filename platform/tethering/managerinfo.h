// What this copy knows of another copy's tethering manager: who it is and where it listens.
#pragma once

#include <QHostAddress>
#include <QString>

namespace platform::tethering {

struct ManagerInfo
{
    QString identifier;
    QString text;
    QHostAddress address;
    quint16 port = 0;
};

// Whether two addresses are the same host's; an IPv4 address and its IPv6-mapped form are.
inline bool sameHost(const QHostAddress &one, const QHostAddress &other)
{
    return one.isEqual(other, QHostAddress::ConvertV4MappedToIPv4);
}

// Any host can tell any identifier, so a manager is its identifier at its address: the same
// identifier from another address is another manager.
inline bool isManager(const ManagerInfo &manager, const QString &identifier, const QHostAddress &address)
{
    return manager.identifier == identifier && sameHost(manager.address, address);
}

} // namespace platform::tethering
