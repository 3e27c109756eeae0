#include "app/startup.h"

#include "browser/geturl1.h"
#include "exchange/setsend1.h"
#include "platform/core/application.h"
#include "show/glintwave1.h"
#include "tools/control1.h"
#include "tools/helpwin1.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// A message that Qt gave while the application object was being built, kept with its context.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

std::mutex heldLock;
std::vector<HeldMessage> held;

QByteArray noDisplayLine()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return "Glint Wave could not start: there is no display to show its windows on (DISPLAY is not set).\n";
    return "Glint Wave could not start: its windows cannot be shown on the display \"" + display + "\".\n";
}

// Qt's one fatal message while it builds the application object is that no window system could
// be reached; the warnings before it say the same at length. So the fatal one becomes the one
// line, and the others wait until the object stands.
void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs(noDisplayLine().constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    const std::lock_guard lock(heldLock);
    held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

void prepareEnvironment()
{
    // Qt 6.4's default RHI renderer draws textured lit materials black; the OpenGL one does not.
    qputenv("QT3D_RENDERER", "opengl");
}

std::unique_ptr<platform::core::Application> createApplication(int &argc, char **argv)
{
    const QtMessageHandler passOn = qInstallMessageHandler(holdMessage);
    auto application = std::make_unique<platform::core::Application>(argc, argv);
    qInstallMessageHandler(passOn);
    const std::lock_guard lock(heldLock);
    for (const HeldMessage &message : held)
        passOn(message.type,
               QMessageLogContext(message.file.constData(), message.line, message.function.constData(),
                                  message.category.constData()),
               message.text);
    held.clear();
    return application;
}

void registerForms(platform::core::Application &application)
{
    application.createForm(&Control1);
    application.createForm(&Glintwave1);
    application.createForm(&GetUrl1);
    application.createForm(&SetSend1);
    application.createForm(&HelpWin1);
}
