// This copy's application profile on its tethering manager: the text other copies see it by; it
// connects to remote profiles, sends them streams and receives theirs.
#pragma once

#include "platform/tethering/profileinfo.h"
#include "platform/tethering/resource.h"

#include <QHash>
#include <QString>
#include <functional>

namespace platform::tethering {

class TetheringManager;

class TetheringAppProfile
{
public:
    using ResourceReceived = std::function<void(const Resource &)>;

    explicit TetheringAppProfile(TetheringManager *manager);
    ~TetheringAppProfile();
    TetheringAppProfile(const TetheringAppProfile &) = delete;
    TetheringAppProfile &operator=(const TetheringAppProfile &) = delete;

    TetheringManager *manager() const { return m_manager; }
    const QString &identifier() const { return m_identifier; }
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    bool enabled() const { return m_enabled; }
    // Off forgets the connections made.
    void setEnabled(bool enabled);

    // Blocks: the UI thread waits until the peer answers, at most the manager's connect and
    // transfer time-outs. Raises PlatformError when the peer refuses or cannot be reached.
    bool connect(const ProfileInfo &remote);
    bool isConnected(const QString &profileIdentifier) const { return m_connected.contains(profileIdentifier); }
    // Blocks like connect(), until the peer acknowledged the whole stream. Raises PlatformError
    // for a profile we do not know or are not connected to; a transfer that fails returns false.
    bool sendStream(const ProfileInfo &remote, const QString &description, const QByteArray &stream);

    void setOnResourceReceived(ResourceReceived handler) { m_onResourceReceived = std::move(handler); }
    // The manager hands over what a paired remote profile sent us.
    void deliver(const Resource &resource);
    void forgetManager(const QString &managerIdentifier);

private:
    TetheringManager *m_manager;
    QString m_identifier;
    QString m_text;
    bool m_enabled = false;
    // Connected remote profiles, with the manager that holds each.
    QHash<QString, QString> m_connected;
    ResourceReceived m_onResourceReceived;
};

} // namespace platform::tethering
