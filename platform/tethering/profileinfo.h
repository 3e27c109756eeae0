// What this copy knows of a remote application profile: its identity and the manager that holds it.
#pragma once

#include "platform/tethering/managerinfo.h"

#include <QHostAddress>
#include <QString>

namespace platform::tethering {

struct ProfileInfo
{
    QString identifier;
    QString text;
    QString managerIdentifier;
    QHostAddress address;
    quint16 port = 0;
};

// Whether `profile` is `other`: the same identifier at the same address. A remote profile's
// identifier is only what its host says, like a manager's.
inline bool isSameProfile(const ProfileInfo &profile, const ProfileInfo &other)
{
    return profile.identifier == other.identifier && sameHost(profile.address, other.address);
}

// Whether `profile` belongs to `manager`, under its identifier at its address.
inline bool isHeldBy(const ProfileInfo &profile, const ManagerInfo &manager)
{
    return isManager(manager, profile.managerIdentifier, profile.address);
}

} // namespace platform::tethering
