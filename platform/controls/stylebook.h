// The one style sheet that gives the application's 2D windows their common light look.
#pragma once

#include <QString>

class QWidget;

namespace platform::controls {

class StyleBook
{
  public:
    static QString styleSheet();
    // Gives `window` and everything in it the shared look.
    static void apply(QWidget *window);
};

} // namespace platform::controls
