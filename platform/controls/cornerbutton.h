// A push button with rounded corners and a border on all four sides, as the style book draws it.
#pragma once

#include <QPushButton>

namespace platform::controls {

class CornerButton : public QPushButton
{
    Q_OBJECT

  public:
    static constexpr int kCornerRadius = 3;

    explicit CornerButton(QWidget *parent = nullptr);
    explicit CornerButton(const QString &text, QWidget *parent = nullptr);
};

} // namespace platform::controls
