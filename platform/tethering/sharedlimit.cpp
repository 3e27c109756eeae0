/*
 * Keeps running totals of what is held in all, by strangers together and per address, plus a count
 * of claims per address. take() admits an amount only when every bound still holds after it.
 * release() subtracts exactly what the claim recorded.
 */
#include "platform/tethering/sharedlimit.h"

namespace platform::tethering {

std::optional<SharedLimit::Claim> SharedLimit::take(const QHostAddress &address, bool stranger, qint64 amount)
{
    // Normalised to the IPv4 text, so the same host maps to the same key.
    const QString key = QHostAddress(address.toIPv4Address()).toString();
    const qint64 byAddress = m_byAddress.value(key);
    const int claims = m_claimsByAddress.value(key);
    // With a total of 128 MiB, 100 MiB already in use and 40 MiB asked for, the claim is refused.
    if (m_inUse + amount > m_bounds.total || byAddress + amount > m_bounds.perAddress ||
        (stranger && m_strangersInUse + amount > m_bounds.strangers) ||
        (m_bounds.claimsPerAddress > 0 && claims >= m_bounds.claimsPerAddress))
        return std::nullopt;
    m_inUse += amount;
    m_byAddress.insert(key, byAddress + amount);
    m_claimsByAddress.insert(key, claims + 1);
    if (stranger)
        m_strangersInUse += amount;
    return Claim{key, stranger, amount, true};
}

void SharedLimit::release(Claim &claim)
{
    if (!claim.held)
        return;
    m_inUse -= claim.amount;
    if (claim.stranger)
        m_strangersInUse -= claim.amount;
    const auto held = m_byAddress.find(claim.address);
    // Entries are erased at zero, so the hashes do not keep every address ever seen.
    if (held != m_byAddress.end() && (*held -= claim.amount) <= 0)
        m_byAddress.erase(held);
    const auto claims = m_claimsByAddress.find(claim.address);
    if (claims != m_claimsByAddress.end() && --*claims <= 0)
        m_claimsByAddress.erase(claims);
    // Emptied, so releasing it again gives back nothing.
    claim.amount = 0;
    claim.held = false;
}

void SharedLimit::clear()
{
    m_inUse = 0;
    m_strangersInUse = 0;
    m_byAddress.clear();
    m_claimsByAddress.clear();
}

} // namespace platform::tethering
