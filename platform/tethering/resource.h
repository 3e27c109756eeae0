// A resource that a remote profile sent to one of ours: its description and its bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform::tethering {

struct Resource
{
    QString hint;
    QByteArray bytes;
};

} // namespace platform::tethering
