// This copy's tethering manager: finds the other copies' managers on the allowed adapter, pairs
// with them, lists their profiles and serves the requests of the managers paired with it.
#pragma once

#include "platform/tethering/adapters.h"
#include "platform/tethering/infolist.h"
#include "platform/tethering/managerinfo.h"
#include "platform/tethering/profileinfo.h"
#include "platform/tethering/wiremessage.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace platform::tethering {

class ManagerServer;
class DiscoveryListener;
class TetheringAppProfile;

class TetheringManager : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultDiscoveryPort = 2020;

    using EndManagersDiscovery = std::function<void(const InfoList<ManagerInfo> &)>;
    using EndProfilesDiscovery = std::function<void(const InfoList<ProfileInfo> &)>;
    using RemoteManagerShutdown = std::function<void(const QString &identifier)>;
    using RequestManagerPassword = std::function<void(const QString &remoteIdentifier, QString &password)>;

    TetheringManager();
    ~TetheringManager() override;

    const QString &identifier() const { return m_identifier; }
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    AllowedAdapter allowedAdapter() const { return m_adapter; }
    void setAllowedAdapter(AllowedAdapter adapter) { m_adapter = adapter; }
    // What a remote manager must give to pair with this one; empty asks for nothing.
    void setPassword(const QString &password) { m_password = password; }

    bool enabled() const { return m_enabled; }
    // On: listens for requests and discoveries and sends nothing. Off: stops listening and
    // tells the managers we know. Raises PlatformError when a port cannot be opened.
    void setEnabled(bool enabled);

    // The UDP port that discoveries go to; GLINT_TETHERING_PORT overrides the default.
    quint16 discoveryPort() const { return m_discoveryPort; }
    void setDiscoveryPort(quint16 port) { m_discoveryPort = port; }
    // The TCP port we listen on while enabled, 0 while off.
    quint16 tcpPort() const;
    int discoveryWindowMs() const { return m_discoveryWindowMs; }
    void setDiscoveryWindowMs(int ms) { m_discoveryWindowMs = ms; }
    int connectTimeoutMs() const { return m_connectTimeoutMs; }
    int transferTimeoutMs() const { return m_transferTimeoutMs; }
    void setTimeouts(int connectMs, int transferMs);

    // Returns at once; the end comes as the end-of-managers-discovery event. `targets` is
    // accepted for the callers' sake; the whole adapter is searched.
    void discoverManagers(const QString &targets = {});
    // Returns at once; a completed pairing lists the manager as paired and discovers its profiles.
    void pairManager(const ManagerInfo &remote);
    void unPairManager(const ManagerInfo &remote);

    const InfoList<ProfileInfo> &remoteProfiles() const { return m_remoteProfiles; }
    const InfoList<ManagerInfo> &pairedManagers() const { return m_paired; }
    bool isPaired(const QString &managerIdentifier) const;

    void setOnEndManagersDiscovery(EndManagersDiscovery handler) { m_onEndManagersDiscovery = std::move(handler); }
    void setOnEndProfilesDiscovery(EndProfilesDiscovery handler) { m_onEndProfilesDiscovery = std::move(handler); }
    void setOnRemoteManagerShutdown(RemoteManagerShutdown handler) { m_onRemoteManagerShutdown = std::move(handler); }
    void setOnRequestManagerPassword(RequestManagerPassword handler) { m_onRequestManagerPassword = std::move(handler); }

    // For the profiles of this manager.
    void registerProfile(TetheringAppProfile *profile);
    void unregisterProfile(TetheringAppProfile *profile);
    // Raises PlatformError when the manager is off or the address is not on the allowed adapter.
    void checkReachable(const QHostAddress &address) const;

private:
    std::optional<WireMessage> answer(const WireMessage &request, const QHostAddress &from);
    WireMessage answerPair(const WireMessage &request, const QHostAddress &from);
    WireMessage answerProfiles(const WireMessage &request);
    WireMessage answerConnect(const WireMessage &request);
    WireMessage answerResource(const WireMessage &request);
    WireMessage answerShutdown(const WireMessage &request);
    TetheringAppProfile *localProfile(const QString &identifier) const;
    WireMessage ownAnnouncement(MessageKind kind) const;

    void sendPair(const ManagerInfo &remote, const QString &password, bool askedForPassword);
    void discoverProfiles(const ManagerInfo &remote);
    void takeProfiles(const ManagerInfo &remote, const WireMessage &reply);
    void remember(const ManagerInfo &manager);
    void forget(const QString &managerIdentifier);
    void announceShutdown();

    QString m_identifier;
    QString m_text;
    QString m_password;
    AllowedAdapter m_adapter;
    bool m_enabled = false;
    quint16 m_discoveryPort = kDefaultDiscoveryPort;
    int m_discoveryWindowMs = 1500;
    int m_connectTimeoutMs = 5000;
    int m_transferTimeoutMs = 30000;

    ManagerServer *m_server;
    DiscoveryListener *m_listener;
    QList<TetheringAppProfile *> m_profiles;
    InfoList<ManagerInfo> m_paired;
    InfoList<ProfileInfo> m_remoteProfiles;
    // Every manager we found or that paired with us: the ones told of our shutdown.
    QHash<QString, ManagerInfo> m_known;

    EndManagersDiscovery m_onEndManagersDiscovery;
    EndProfilesDiscovery m_onEndProfilesDiscovery;
    RemoteManagerShutdown m_onRemoteManagerShutdown;
    RequestManagerPassword m_onRequestManagerPassword;
};

} // namespace platform::tethering
