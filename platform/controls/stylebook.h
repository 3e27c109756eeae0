// The one style sheet that gives the application's 2D windows their common light look.
#pragma once

#include <QRgb>
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace platform::controls {

class StyleBook
{
public:
    static QString styleSheet();
    // Gives `window` and everything in it the shared look.
    static void apply(QWidget *window);
    // The shared look on a window of its own background colour.
    static void applyWithFill(QWidget *window, QRgb fill);
    // The shared look on a window filled from `top` to `bottom`.
    static void applyWithGradient(QWidget *window, QRgb top, QRgb bottom);
    // The rows of a combo box's drop-down list, `pixels` high each.
    static void setItemHeight(QComboBox *combo, int pixels);
    // An edit box whose background lets what is behind it show through.
    static void setTranslucentBackground(QLineEdit *edit, QRgb background);
};

} // namespace platform::controls
