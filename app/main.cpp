/*
 * Sets the 3D renderer before the application object exists, names the application, registers its
 * windows, then returns its event loop's exit status.
 */
#include "app/startup.h"
#include "platform/core/application.h"

int main(int argc, char **argv)
{
    prepareEnvironment();
    const auto application = createApplication(argc, argv);
    application->setOrganizationName(QStringLiteral("Glint Wave"));
    application->setApplicationName(QStringLiteral("Glint Wave"));
    registerForms(*application);
    return application->run();
}
