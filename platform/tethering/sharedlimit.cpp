#include "platform/tethering/sharedlimit.h"

namespace platform::tethering {

std::optional<SharedLimit::Claim> SharedLimit::take(const QHostAddress &address, bool stranger, qint64 amount)
{
    const QString key = QHostAddress(address.toIPv4Address()).toString();
    const qint64 byAddress = m_byAddress.value(key);
    if (m_inUse + amount > m_bounds.total || byAddress + amount > m_bounds.perAddress ||
        (stranger && m_strangersInUse + amount > m_bounds.strangers))
        return std::nullopt;
    m_inUse += amount;
    m_byAddress.insert(key, byAddress + amount);
    if (stranger)
        m_strangersInUse += amount;
    return Claim{key, stranger, amount};
}

void SharedLimit::release(Claim &claim)
{
    if (claim.amount == 0)
        return;
    m_inUse -= claim.amount;
    if (claim.stranger)
        m_strangersInUse -= claim.amount;
    const auto held = m_byAddress.find(claim.address);
    if (held != m_byAddress.end() && (*held -= claim.amount) <= 0)
        m_byAddress.erase(held);
    claim.amount = 0;
}

void SharedLimit::clear()
{
    m_inUse = 0;
    m_strangersInUse = 0;
    m_byAddress.clear();
}

} // namespace platform::tethering
