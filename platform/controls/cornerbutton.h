// A push button with rounded corners and a border on all four sides, as the style book draws it.
#pragma once

#include <QPushButton>
#include <functional>

namespace platform::controls {

class CornerButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int kCornerRadius = 3;

    explicit CornerButton(QWidget *parent = nullptr);
    explicit CornerButton(const QString &text, QWidget *parent = nullptr);

    // Runs `handler` at each click, as an event handler: an error it raises goes to the default
    // error report.
    void setOnClick(std::function<void()> handler);

private:
    std::function<void()> m_onClick;
};

} // namespace platform::controls
