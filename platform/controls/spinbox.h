// A spin box whose change handler runs as an event handler: an error it raises goes to the
// default error report.
#pragma once

#include <QSpinBox>
#include <functional>

namespace platform::controls {

class SpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit SpinBox(QWidget *parent = nullptr);

    // Runs at every change of the value, by the user or by code.
    void setOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }

private:
    std::function<void()> m_onChange;
};

} // namespace platform::controls
