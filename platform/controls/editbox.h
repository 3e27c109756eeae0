// A one-line edit box that reports a change when the user confirms the text (Return) or leaves
// the box after editing it, not at every keystroke; the handler runs as an event handler.
#pragma once

#include <QLineEdit>
#include <functional>

namespace platform::controls {

class EditBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit EditBox(QWidget *parent = nullptr);

    void setOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }

private:
    std::function<void()> m_onChange;
};

} // namespace platform::controls
