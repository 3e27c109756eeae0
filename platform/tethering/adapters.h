// Which network adapter the tethering layer may use, and the addresses that choice allows.
#pragma once

#include <QHostAddress>
#include <QList>

namespace platform::tethering {

enum class AllowedAdapter { Network, Loopback };

class Adapters
{
public:
    // GLINT_TETHERING_ADAPTER=loopback selects Loopback; anything else the real network.
    static AllowedAdapter fromEnvironment();
    // Where a discovery goes: the IPv4 broadcast addresses of the usable interfaces.
    static QList<QHostAddress> broadcastAddresses(AllowedAdapter adapter);
    // Whether anything may be sent to (or accepted from) this address.
    static bool permits(AllowedAdapter adapter, const QHostAddress &address);
    // The address the TCP server listens on.
    static QHostAddress listenAddress(AllowedAdapter adapter);
};

} // namespace platform::tethering
