#include "platform/controls/cornerbutton.h"

namespace platform::controls {

CornerButton::CornerButton(QWidget *parent) : QPushButton(parent) {}

CornerButton::CornerButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

} // namespace platform::controls
