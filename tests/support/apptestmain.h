// A test main() for tests of the whole program: the real application object with its five
// windows registered, as the program has them, and the 3D view's settings.
#pragma once

#include "app/startup.h"
#include "platform/core/application.h"
#include "tests/support/quietseams.h"

#include <QTest>

namespace testsupport {

inline platform::core::Application &app()
{
    return *platform::core::Application::instance();
}

// Start-up as the program runs it: the five windows created in order, the main one shown.
inline void startProgram()
{
    app().createForms();
    app().showMainForm();
}

inline void endProgram()
{
    app().destroyForms();
}

} // namespace testsupport

#define GLINT_APP_TEST_MAIN(TestObject)                                                                                \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        prepareEnvironment();                                                                                          \
        platform::core::Application application(argc, argv);                                                           \
        testsupport::QuietSeams quietSeams;                                                                            \
        registerForms(application);                                                                                    \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
