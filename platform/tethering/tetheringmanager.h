// This copy's tethering manager: finds the other copies' managers on the allowed adapter, pairs
// with them, lists their profiles and serves the requests of the managers paired with it.
// Its sockets live on a network thread of its own (NetworkEngine); this object lives on the UI
// thread and hands its handlers finished, checked events in order. While a BusyWait runs, the
// events that change the lists are held back and delivered, in order, once it has returned;
// received resources are delivered also during a wait, one at a time, with a turn of the event
// loop between two.
#pragma once

#include "platform/tethering/adapters.h"
#include "platform/tethering/asyncrequest.h"
#include "platform/tethering/infolist.h"
#include "platform/tethering/managerinfo.h"
#include "platform/tethering/managerstate.h"
#include "platform/tethering/networkengine.h"
#include "platform/tethering/profileinfo.h"
#include "platform/tethering/wiremessage.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace platform::tethering {

class TetheringAppProfile;

class TetheringManager : public QObject, private NetworkEngine::Listener
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultDiscoveryPort = 2020;
    // Remote profiles listed at once, over all paired managers.
    static constexpr int kMaxRemoteProfiles = 32;

    using EndManagersDiscovery = std::function<void(const InfoList<ManagerInfo> &)>;
    using EndProfilesDiscovery = std::function<void(const InfoList<ProfileInfo> &)>;
    using RemoteManagerShutdown = std::function<void(const QString &identifier)>;
    using RequestManagerPassword = std::function<void(const QString &remoteIdentifier, QString &password)>;

    TetheringManager();
    ~TetheringManager() override;

    const QString &identifier() const { return m_state.identifier(); }
    const QString &text() const { return m_text; }
    void setText(const QString &text);
    AllowedAdapter allowedAdapter() const { return m_adapter; }
    void setAllowedAdapter(AllowedAdapter adapter) { m_adapter = adapter; }
    // What a remote manager must give to pair with this one; empty asks for nothing.
    void setPassword(const QString &password) { m_state.setPassword(password); }

    bool enabled() const { return m_enabled; }
    // On: listens for requests and discoveries and sends nothing. Off: stops listening and
    // tells the managers paired with us. Raises PlatformError when a port cannot be opened.
    void setEnabled(bool enabled);

    // The UDP port that discoveries go to; GLINT_TETHERING_PORT overrides the default.
    quint16 discoveryPort() const { return m_discoveryPort; }
    void setDiscoveryPort(quint16 port) { m_discoveryPort = port; }
    // The TCP port we listen on while enabled, 0 while off.
    quint16 tcpPort() const { return m_state.tcpPort(); }
    int discoveryWindowMs() const { return m_discoveryWindowMs; }
    void setDiscoveryWindowMs(int ms) { m_discoveryWindowMs = ms; }
    // connectMs bounds a connection and a Connect's answer, and, serving remote managers, the
    // wait for a request's header and then for each next piece of it; transferMs bounds a whole
    // stream's send, either way.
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
    // Managers we paired with and managers that paired with us.
    InfoList<ManagerInfo> pairedManagers() const { return InfoList<ManagerInfo>(m_state.pairings()); }
    bool isPaired(const QString &managerIdentifier, const QHostAddress &address) const
    {
        return m_state.isPairedFrom(managerIdentifier, address);
    }

    void setOnEndManagersDiscovery(EndManagersDiscovery handler) { m_onEndManagersDiscovery = std::move(handler); }
    void setOnEndProfilesDiscovery(EndProfilesDiscovery handler) { m_onEndProfilesDiscovery = std::move(handler); }
    void setOnRemoteManagerShutdown(RemoteManagerShutdown handler) { m_onRemoteManagerShutdown = std::move(handler); }
    void setOnRequestManagerPassword(RequestManagerPassword handler)
    {
        m_onRequestManagerPassword = std::move(handler);
    }

    // Requests sent that have not been answered, or whose answer waits to be delivered.
    int requestsInFlight() const { return int(m_requests.size() + m_heldEvents.size()); }
    // Received resources that wait for their handler.
    int resourcesWaiting() const { return int(m_arrivedResources.size()); }

    // For the profiles of this manager.
    void registerProfile(TetheringAppProfile *profile);
    void unregisterProfile(TetheringAppProfile *profile);
    void profilesChanged();
    // Raises PlatformError when the manager is off or the address is not on the allowed adapter.
    void checkReachable(const QHostAddress &address) const;

    // Sends `request` and waits in a BusyWait for its answer, at most the time-outs given.
    RequestResult exchange(const ProfileInfo &remote, const WireMessage &request, AsyncRequest::Timeouts timeouts);

private:
    using Callback = std::function<void(const RequestResult &result)>;

    void managersFound(const QList<ManagerInfo> &managers) override;
    void requestFinished(quint64 id, const RequestResult &result) override;
    void resourceArrived(quint64 token, const QString &profile, const Resource &resource) override;
    void remoteShutdown(const ManagerInfo &manager) override;
    void pairingsForgotten(const QList<ManagerInfo> &managers) override;

    // Runs `event` now, or once no BusyWait runs, after the events held before it.
    void postEvent(std::function<void()> event);
    void deliverEvents();
    // Sends a request; `callback` gets the answer (as a held-back event unless awaited).
    void send(const QHostAddress &address, quint16 port, const WireMessage &request, AsyncRequest::Timeouts timeouts,
              Callback callback, bool awaited = false);
    template <typename Fn> void onNetworkThread(Fn &&fn, Qt::ConnectionType type = Qt::QueuedConnection);

    void sendPair(const ManagerInfo &remote, const QString &password, bool askedForPassword);
    void discoverProfiles(const ManagerInfo &remote);
    void takeProfiles(const ManagerInfo &remote, const WireMessage &reply);
    // Forgets the profiles and connections of the manager under its identifier at its address.
    void forgetLocally(const ManagerInfo &manager);
    void announceShutdown();

    ManagerState m_state;
    QString m_text;
    AllowedAdapter m_adapter;
    bool m_enabled = false;
    quint16 m_discoveryPort = kDefaultDiscoveryPort;
    int m_discoveryWindowMs = 1500;
    int m_connectTimeoutMs = 3000;
    int m_transferTimeoutMs = 30000;

    QThread *m_thread;
    NetworkEngine *m_engine;
    QList<TetheringAppProfile *> m_profiles;
    InfoList<ProfileInfo> m_remoteProfiles;

    struct Pending
    {
        Callback callback;
        // An awaited answer ends its BusyWait at once; other answers are held-back events.
        bool awaited = false;
    };
    quint64 m_nextRequest = 1;
    QHash<quint64, Pending> m_requests;
    QList<std::function<void()>> m_heldEvents;
    bool m_delivering = false;
    struct ArrivedResource
    {
        quint64 token;
        QString profileIdentifier;
        Resource resource;
    };
    QList<ArrivedResource> m_arrivedResources;
    void deliverResource();
    bool m_receiving = false;
    // Delivers the next received resource once the events waiting before it, the user's input
    // among them, have been handled.
    QTimer m_resourceTimer;

    EndManagersDiscovery m_onEndManagersDiscovery;
    EndProfilesDiscovery m_onEndProfilesDiscovery;
    RemoteManagerShutdown m_onRemoteManagerShutdown;
    RequestManagerPassword m_onRequestManagerPassword;
};

} // namespace platform::tethering
