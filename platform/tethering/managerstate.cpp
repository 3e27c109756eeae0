#include "platform/tethering/managerstate.h"

namespace platform::tethering {

template <typename T> T ManagerState::read(const T &field) const
{
    QMutexLocker locker(&m_lock);
    return field;
}

template <typename T> void ManagerState::write(T &field, T value)
{
    QMutexLocker locker(&m_lock);
    field = std::move(value);
}

QString ManagerState::text() const
{
    return read(m_text);
}

void ManagerState::setText(const QString &text)
{
    write(m_text, text);
}

QString ManagerState::password() const
{
    return read(m_password);
}

void ManagerState::setPassword(const QString &password)
{
    write(m_password, password);
}

quint16 ManagerState::tcpPort() const
{
    return read(m_tcpPort);
}

void ManagerState::setTcpPort(quint16 port)
{
    write(m_tcpPort, port);
}

QList<ManagerState::LocalProfile> ManagerState::localProfiles() const
{
    return read(m_profiles);
}

void ManagerState::setLocalProfiles(QList<LocalProfile> profiles)
{
    write(m_profiles, std::move(profiles));
}

bool ManagerState::hasLocalProfile(const QString &identifier) const
{
    QMutexLocker locker(&m_lock);
    return std::any_of(m_profiles.cbegin(), m_profiles.cend(),
                       [&](const LocalProfile &profile) { return profile.identifier == identifier; });
}

QList<ManagerInfo> ManagerState::pairings() const
{
    return read(m_pairings);
}

std::optional<ManagerInfo> ManagerState::pairing(const QString &identifier) const
{
    QMutexLocker locker(&m_lock);
    for (const ManagerInfo &manager : m_pairings)
        if (manager.identifier == identifier)
            return manager;
    return std::nullopt;
}

bool ManagerState::isPairedFrom(const QString &identifier, const QHostAddress &address) const
{
    const std::optional<ManagerInfo> paired = pairing(identifier);
    return paired && paired->address.isEqual(address, QHostAddress::ConvertV4MappedToIPv4);
}

QStringList ManagerState::pair(const ManagerInfo &manager)
{
    QMutexLocker locker(&m_lock);
    for (ManagerInfo &entry : m_pairings) {
        if (entry.identifier == manager.identifier) {
            entry = manager;
            return {};
        }
    }
    QStringList forgotten;
    while (m_pairings.size() >= kMaxPairings)
        forgotten.append(m_pairings.takeFirst().identifier);
    m_pairings.append(manager);
    return forgotten;
}

bool ManagerState::unpair(const QString &identifier)
{
    QMutexLocker locker(&m_lock);
    return m_pairings.removeIf([&](const ManagerInfo &manager) { return manager.identifier == identifier; }) > 0;
}

void ManagerState::clearPairings()
{
    QMutexLocker locker(&m_lock);
    m_pairings.clear();
}

bool ManagerState::reservePayload(qint64 bytes)
{
    QMutexLocker locker(&m_lock);
    if (m_payloadInUse + bytes > kPayloadBudget)
        return false;
    m_payloadInUse += bytes;
    return true;
}

void ManagerState::releasePayload(qint64 bytes)
{
    QMutexLocker locker(&m_lock);
    m_payloadInUse = std::max<qint64>(0, m_payloadInUse - bytes);
}

} // namespace platform::tethering
