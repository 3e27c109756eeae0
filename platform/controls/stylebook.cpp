/*
 * Builds one shared style sheet with CornerButton's corner radius filled in, and sets it on a
 * top-level window that is marked by a dynamic property, so that the window rule paints only
 * marked windows. The fill and gradient variants append one more window rule after the shared
 * sheet, which overrides the shared background on that window. The two helpers at the end set
 * small sheets of their own on a combo box's list view or on an edit box.
 */
#include "platform/controls/stylebook.h"

#include "platform/controls/cornerbutton.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace platform::controls {

namespace {

// Marks the windows the sheet paints, so that a plain QWidget rule does not reach every child.
constexpr char kWindowProperty[] = "glintWindow";

// Controls in a namespace are selected by their class name with "--" for "::".
// %1 is the corner radius of CornerButton, the same on both axes.
constexpr char kSheet[] = R"(
*[glintWindow="true"] {
    background-color: #f6f6f6;
    color: #1f1f1f;
}

platform--controls--CornerButton {
    color: #1f1f1f;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 1 #ebebeb);
    border: 1px solid #a8a8a8;
    border-radius: %1px;
    padding: 3px 10px;
    min-height: 16px;
}
platform--controls--CornerButton:hover {
    border-color: #7c9fc9;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #f7fbff, stop: 1 #e2edf9);
}
platform--controls--CornerButton:pressed {
    border-color: #5a83b7;
    background-color: #d4e3f4;
}
platform--controls--CornerButton:focus {
    border-color: #5a83b7;
}
platform--controls--CornerButton:disabled {
    color: #a3a3a3;
    border-color: #d0d0d0;
    background-color: #f1f1f1;
}

platform--controls--ListBox {
    background-color: #ffffff;
    color: #1f1f1f;
    border: 1px solid #b8b8b8;
    outline: 0;
}
platform--controls--ListBox::item:hover:!selected {
    background-color: #edf3fb;
}
platform--controls--ListBox::item:selected {
    background-color: #cfe1f6;
    color: #1f1f1f;
}

/* The title sits on the frame's top line, which runs above the first control, not through it. */
QGroupBox {
    border: 1px solid #b8b8b8;
    border-radius: 3px;
    margin-top: 7px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 6px;
    padding: 0px 2px;
}

platform--controls--SpeedButton {
    color: #3b3b3b;
}
platform--controls--SpeedButton:disabled {
    color: #b4b4b4;
}
)";

} // namespace

QString StyleBook::styleSheet()
{
    // The sheet holds a single %1, so one arg() call fills in the radius.
    return QString::fromLatin1(kSheet).arg(CornerButton::kCornerRadius);
}

void StyleBook::apply(QWidget *window)
{
    // The property is set before the sheet so that the window already matches the
    // [glintWindow="true"] selector when the new sheet is applied.
    window->setProperty(kWindowProperty, true);
    window->setStyleSheet(styleSheet());
}

namespace {

QString rgba(QRgb colour)
{
    // Writes all four channels as 0–255 integers, the scale that style sheets read for alpha:
    // 0x80FF0000 gives rgba(255, 0, 0, 128).
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(colour))
        .arg(qGreen(colour))
        .arg(qBlue(colour))
        .arg(qAlpha(colour));
}

} // namespace

void StyleBook::applyWithFill(QWidget *window, QRgb fill)
{
    window->setProperty(kWindowProperty, true);
    // This rule has the same selector as the shared window rule but comes later, so its background
    // replaces the shared one on the marked window.
    window->setStyleSheet(styleSheet() +
                          QStringLiteral("\n*[glintWindow=\"true\"] { background-color: %1; }\n").arg(rgba(fill)));
}

// The selector is the window's class name with "::" written as "--", as in the shared sheet, so
// ns::MainForm becomes ns--MainForm. The added type selector makes this rule more specific than
// the shared window rule.
void StyleBook::applyWithGradient(QWidget *window, QRgb top, QRgb bottom)
{
    window->setProperty(kWindowProperty, true);
    // Only the window itself: its children keep the shared look.
    window->setStyleSheet(styleSheet() +
                          QStringLiteral("\n%1[glintWindow=\"true\"] { background: qlineargradient(x1: 0, y1: 0, "
                                         "x2: 0, y2: 1, stop: 0 %2, stop: 1 %3); }\n")
                              .arg(QString::fromLatin1(window->metaObject()->className())
                                       .replace(QLatin1String("::"), QLatin1String("--")),
                                   rgba(top), rgba(bottom)));
}

void StyleBook::setItemHeight(QComboBox *combo, int pixels)
{
    // Set on the drop-down's view rather than on the combo box, so that the height applies to the
    // list's items. It replaces any sheet the view had.
    combo->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { height: %1px; }").arg(pixels));
}

void StyleBook::setTranslucentBackground(QLineEdit *edit, QRgb background)
{
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; }").arg(rgba(background)));
}

} // namespace platform::controls
