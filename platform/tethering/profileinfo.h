// What this copy knows of a remote application profile: its identity and the manager that holds it.
#pragma once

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

} // namespace platform::tethering
