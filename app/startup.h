// Registers the five windows with the application, in the order they must be created.
#pragma once

namespace platform::core {
class Application;
}

void registerForms(platform::core::Application &application);
// Settings the 3D view needs before the application object exists.
void prepareEnvironment();
