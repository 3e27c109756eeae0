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

} // namespace platform::tethering
