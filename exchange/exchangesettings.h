// The settings of the picture exchange that every copy must agree on.
#pragma once

#include <QString>

class ExchangeSettings
{
public:
    // The four-digit password answered when a remote manager asks for one while pairing; the
    // QSettings key "exchange/pairingPassword" can replace the default "1234".
    static QString pairingPassword();
};
