/*
 * Entry point of the peer program. Given exactly "--rogue MODE", it runs a RoguePeer on the
 * discovery port named by GLINT_TETHERING_PORT. Otherwise it runs a TetheringPeer built from all
 * the arguments. Either one lives until the event loop ends.
 */
#include "roguepeer.h"
#include "tetheringpeer.h"

#include <QCoreApplication>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--rogue")) {
        RoguePeer rogue(arguments.at(2), quint16(qEnvironmentVariableIntValue("GLINT_TETHERING_PORT")));
        return application.exec();
    }
    TetheringPeer peer(arguments);
    return application.exec();
}
