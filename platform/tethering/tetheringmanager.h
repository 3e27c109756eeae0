// This copy's tethering manager: its identity text and whether it takes part in the exchange.
#pragma once

#include <QString>

namespace platform::tethering {

class TetheringManager
{
public:
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    QString m_text;
    bool m_enabled = false;
};

} // namespace platform::tethering
