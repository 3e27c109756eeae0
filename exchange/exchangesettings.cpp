/*
 * Reads the password again on every call from the application's default QSettings.
 */
#include "exchange/exchangesettings.h"

#include <QSettings>

QString ExchangeSettings::pairingPassword()
{
    return QSettings().value(QStringLiteral("exchange/pairingPassword"), QStringLiteral("1234")).toString();
}
