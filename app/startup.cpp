#include "app/startup.h"

#include "browser/geturl1.h"
#include "exchange/setsend1.h"
#include "platform/core/application.h"
#include "show/glintwave1.h"
#include "tools/control1.h"
#include "tools/helpwin1.h"

void prepareEnvironment()
{
    // Qt 6.4's default RHI renderer draws textured lit materials black; the OpenGL one does not.
    qputenv("QT3D_RENDERER", "opengl");
}

void registerForms(platform::core::Application &application)
{
    application.createForm(&Control1);
    application.createForm(&Glintwave1);
    application.createForm(&GetUrl1);
    application.createForm(&SetSend1);
    application.createForm(&HelpWin1);
}
