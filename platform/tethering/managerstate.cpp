/*
 * Holds the tethering manager's state shared between threads: its text, password, TCP port, local
 * profiles and the pairings, all behind one mutex. Pairings stay in insertion order, each marked
 * used once we paired or the pairing was used; pair bounds them per address and in total, evicting
 * the earliest unused pairing first, and isPeerAddress counts only used pairings' addresses as
 * peers.
 */
#include "platform/tethering/managerstate.h"

#include <algorithm>

namespace platform::tethering {

// read copies the field under the lock and write replaces it under the lock, so no caller sees a
// half-written value.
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

// Takes no lock itself; every caller already holds m_lock.
qsizetype ManagerState::indexOf(const QString &identifier, const QHostAddress &address) const
{
    for (qsizetype i = 0; i < m_pairings.size(); ++i)
        if (isManager(m_pairings.at(i).manager, identifier, address))
            return i;
    return -1;
}

QList<ManagerInfo> ManagerState::pairings() const
{
    QMutexLocker locker(&m_lock);
    QList<ManagerInfo> managers;
    for (const Pairing &pairing : m_pairings)
        managers.append(pairing.manager);
    return managers;
}

bool ManagerState::isPairedFrom(const QString &identifier, const QHostAddress &address) const
{
    QMutexLocker locker(&m_lock);
    return indexOf(identifier, address) >= 0;
}

bool ManagerState::usePairing(const QString &identifier, const QHostAddress &address)
{
    QMutexLocker locker(&m_lock);
    const qsizetype index = indexOf(identifier, address);
    if (index < 0)
        return false;
    m_pairings[index].used = true;
    return true;
}

bool ManagerState::isPeerAddress(const QHostAddress &address) const
{
    QMutexLocker locker(&m_lock);
    return std::any_of(m_pairings.cbegin(), m_pairings.cend(), [&](const Pairing &pairing) {
        return pairing.used && sameHost(pairing.manager.address, address);
    });
}

// Returns true when the pairings chosen by among are under the limit or one of them could be
// evicted. The first unused one goes; only a pairing made by us may evict a used one, and then the
// earliest. Example: at the per-address limit with every entry used, a remote pair fails while
// ours forgets the first entry.
template <typename Among>
bool ManagerState::makeRoom(int limit, Among among, PairedBy by, QList<ManagerInfo> &forgotten)
{
    if (std::count_if(m_pairings.cbegin(), m_pairings.cend(), among) < limit)
        return true;
    auto gone = std::find_if(m_pairings.begin(), m_pairings.end(),
                             [&](const Pairing &pairing) { return among(pairing) && !pairing.used; });
    if (gone == m_pairings.end() && by == PairedBy::Us)
        gone = std::find_if(m_pairings.begin(), m_pairings.end(), among);
    if (gone == m_pairings.end())
        return false;
    forgotten.append(gone->manager);
    m_pairings.erase(gone);
    return true;
}

ManagerState::PairResult ManagerState::pair(const ManagerInfo &manager, PairedBy by)
{
    QMutexLocker locker(&m_lock);
    const bool ours = by == PairedBy::Us;
    // A repeat pairing only refreshes the stored info; used never goes back to false, so a remote
    // repeat cannot clear it.
    if (const qsizetype index = indexOf(manager.identifier, manager.address); index >= 0) {
        Pairing &known = m_pairings[index];
        known.manager = manager;
        known.used = known.used || ours;
        return {true, {}};
    }
    PairResult result;
    const auto atAddress = [&](const Pairing &pairing) { return sameHost(pairing.manager.address, manager.address); };
    const auto anywhere = [](const Pairing &) { return true; };
    // Room at the address first: what it forgets there also makes room in all.
    if (!makeRoom(kMaxPairingsPerAddress, atAddress, by, result.forgotten) ||
        !makeRoom(kMaxPairings, anywhere, by, result.forgotten))
        return result;
    // A new pairing counts as used at once only when we made it.
    m_pairings.append({manager, ours});
    result.held = true;
    return result;
}

bool ManagerState::unpair(const QString &identifier, const QHostAddress &address)
{
    QMutexLocker locker(&m_lock);
    const qsizetype index = indexOf(identifier, address);
    if (index < 0)
        return false;
    m_pairings.removeAt(index);
    return true;
}

void ManagerState::clearPairings()
{
    QMutexLocker locker(&m_lock);
    m_pairings.clear();
}

} // namespace platform::tethering
