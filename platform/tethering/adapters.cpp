/*
 * Decides which adapter tethering may use and derives from that choice the broadcast targets for
 * discovery, the address filter for traffic both ways and the TCP listen address. Loopback
 * confines everything to this machine; Network uses the real interfaces and shuts out this
 * machine's own loopback traffic.
 */
#include "platform/tethering/adapters.h"

#include <QNetworkInterface>

namespace platform::tethering {

AllowedAdapter Adapters::fromEnvironment()
{
    // An unset variable reads as an empty string, so only the word loopback, in any letter case,
    // selects Loopback.
    return qEnvironmentVariable("GLINT_TETHERING_ADAPTER").compare(QLatin1String("loopback"), Qt::CaseInsensitive) == 0
               ? AllowedAdapter::Loopback
               : AllowedAdapter::Network;
}

QList<QHostAddress> Adapters::broadcastAddresses(AllowedAdapter adapter)
{
    if (adapter == AllowedAdapter::Loopback)
        return {QHostAddress(QStringLiteral("127.255.255.255"))};
    QList<QHostAddress> result;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        // Only interfaces that are up and running and are not the loopback one contribute
        // addresses.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress broadcast = entry.broadcast();
            // IPv4 entries only; two interfaces on one subnet give the same broadcast address,
            // which is kept once.
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !broadcast.isNull() &&
                !result.contains(broadcast))
                result.append(broadcast);
        }
    }
    return result;
}

bool Adapters::permits(AllowedAdapter adapter, const QHostAddress &address)
{
    if (adapter == AllowedAdapter::Loopback)
        return address.isLoopback();
    // The network adapter only: another program on this machine is no peer.
    return !address.isNull() && !address.isLoopback() && !address.isMulticast();
}

QHostAddress Adapters::listenAddress(AllowedAdapter adapter)
{
    return adapter == AllowedAdapter::Loopback ? QHostAddress(QHostAddress::LocalHost)
                                               : QHostAddress(QHostAddress::AnyIPv4);
}

} // namespace platform::tethering
