// This copy's application profile on its tethering manager: the text other copies see it by; it
// connects to remote profiles, sends them streams and receives theirs.
// Blocks: connect() and sendStream() keep the UI thread's caller until the peer has answered, in a
// BusyWait (the windows keep painting), at most the manager's connect or transfer time-out.
#pragma once

#include "platform/tethering/profileinfo.h"
#include "platform/tethering/resource.h"

#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <functional>

namespace platform::tethering {

class TetheringManager;

class TetheringAppProfile
{
public:
    using ResourceReceived = std::function<void(const Resource &)>;

    // A profile that did not answer a Connect in time is not asked again for this long: its
    // connects fail at once with the same reason.
    static constexpr int kUnansweredRetryMs = 30000;

    explicit TetheringAppProfile(TetheringManager *manager);
    ~TetheringAppProfile();
    TetheringAppProfile(const TetheringAppProfile &) = delete;
    TetheringAppProfile &operator=(const TetheringAppProfile &) = delete;

    TetheringManager *manager() const { return m_manager; }
    const QString &identifier() const { return m_identifier; }
    const QString &text() const { return m_text; }
    void setText(const QString &text);
    bool enabled() const { return m_enabled; }
    // Off forgets the connections made.
    void setEnabled(bool enabled);

    // Returns at once for a profile we are connected to; otherwise waits for the peer's answer.
    // Raises PlatformError when the peer refuses, cannot be reached or does not answer in time.
    bool connect(const ProfileInfo &remote);
    // Whether we are connected to that profile: its identifier at its address.
    bool isConnected(const ProfileInfo &remote) const;
    // Waits until the peer has taken the whole stream. Raises PlatformError for a profile we do
    // not know or are not connected to; a transfer that fails or is refused returns false, and
    // lastSendError() says why.
    bool sendStream(const ProfileInfo &remote, const QString &description, const QByteArray &stream);
    const QString &lastSendError() const { return m_lastSendError; }

    void setOnResourceReceived(ResourceReceived handler) { m_onResourceReceived = std::move(handler); }
    // The manager hands over what a paired remote profile sent us; false when the handler failed.
    bool deliver(const Resource &resource);
    void forgetManager(const ManagerInfo &manager);
    void forgetAllConnections();

private:
    struct Unanswered
    {
        ProfileInfo profile;
        QDeadlineTimer until;
        QString reason;
    };

    TetheringManager *m_manager;
    QString m_identifier;
    QString m_text;
    bool m_enabled = false;
    // Connected remote profiles, each with the manager that holds it. Kept by identifier and
    // address, as the same identifiers may come from another host.
    QList<ProfileInfo> m_connected;
    QList<Unanswered> m_unanswered;
    QString m_lastSendError;
    ResourceReceived m_onResourceReceived;
};

} // namespace platform::tethering
