// The program's start-up: the application object, the settings it needs, and the five windows
// registered in the order they must be created.
#pragma once

#include <memory>

namespace platform::core {
class Application;
}

// Registers the five windows with the application, in the order they must be created.
void registerForms(platform::core::Application &application);
// Settings the 3D view needs before the application object exists.
void prepareEnvironment();
// The application object. Where Qt finds no display to show windows on (it would abort), the
// program ends here instead, with one line on standard error and exit status 1.
std::unique_ptr<platform::core::Application> createApplication(int &argc, char **argv);
