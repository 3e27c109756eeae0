// Something that the hosts on the LAN share and must not take from each other: connection slots,
// memory for incoming payloads. It is bounded in all, per address, and for strangers together:
// a stranger is an address from which no pairing has been used. Pairing asks no password, so a
// host can take any number of identities and addresses; the strangers' share keeps the rest for
// the copies that have already paired and used it, however many addresses a stranger takes.
// Lives on the network thread.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QString>
#include <optional>

namespace platform::tethering {

class SharedLimit
{
public:
    struct Bounds
    {
        qint64 total;
        qint64 perAddress;
        qint64 strangers;
        // Claims that one address may hold at once, whatever their amounts; 0 bounds them not.
        int claimsPerAddress = 0;
    };

    // What one request or connection holds; give it back with release().
    struct Claim
    {
        QString address;
        bool stranger = true;
        qint64 amount = 0;
        bool held = false;
    };

    explicit SharedLimit(Bounds bounds) : m_bounds(bounds) {}

    // Takes `amount` for `address` when every bound allows it; nothing otherwise.
    std::optional<Claim> take(const QHostAddress &address, bool stranger, qint64 amount);
    // Gives back what the claim holds and empties it; an empty claim gives back nothing.
    void release(Claim &claim);
    void clear();

private:
    Bounds m_bounds;
    qint64 m_inUse = 0;
    qint64 m_strangersInUse = 0;
    QHash<QString, qint64> m_byAddress;
    QHash<QString, int> m_claimsByAddress;
};

} // namespace platform::tethering
