#include "tetheringpeer.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    TetheringPeer peer(application.arguments());
    return application.exec();
}
