// This copy's application profile on its tethering manager: the text other copies see it by.
#pragma once

#include <QString>

namespace platform::tethering {

class TetheringManager;

class TetheringAppProfile
{
public:
    explicit TetheringAppProfile(TetheringManager *manager) : m_manager(manager) {}

    TetheringManager *manager() const { return m_manager; }
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    TetheringManager *m_manager;
    QString m_text;
    bool m_enabled = false;
};

} // namespace platform::tethering
