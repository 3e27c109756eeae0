// The network side of a tethering manager: every socket of the manager lives here, on the
// manager's own thread. It answers remote managers' requests from the shared state, checks who
// sends a payload before taking it in, and hands the UI side only finished, checked results,
// in the order they happened. Never waits on the UI thread.
#pragma once

#include "platform/tethering/adapters.h"
#include "platform/tethering/asyncrequest.h"
#include "platform/tethering/managerinfo.h"
#include "platform/tethering/peerconnection.h"
#include "platform/tethering/resource.h"
#include "platform/tethering/sharedlimit.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <optional>

namespace platform::tethering {

class DiscoveryListener;
class ManagerServer;
class ManagerState;

class NetworkEngine : public QObject
{
    Q_OBJECT
public:
    // A resource's whole frame at its largest: 64 MiB of payload and its description.
    static constexpr qint64 kLargestFrame = WireMessage::kHeaderSize + WireMessage::kResourceLimit;
    // Received resources that one address may have held at once, coming in or waiting for their
    // handler: as many as its connections, which a sender that waits for its answers never passes.
    // A sender that hangs up after each frame frees its connection, not its place here.
    static constexpr int kMaxResourcesPerAddress = 4;
    // Resources held at once, coming in or waiting for their handler, each counted by its whole
    // frame, so that a picture of no bytes takes room too: two of the largest frames in all, one
    // from one address and one from strangers together.
    static constexpr SharedLimit::Bounds kPayloadBounds{2 * kLargestFrame, kLargestFrame, kLargestFrame,
                                                        kMaxResourcesPerAddress};

    // What the engine reports; every call runs on the UI thread, through the UI context.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void managersFound(const QList<ManagerInfo> &managers) = 0;
        virtual void requestFinished(quint64 id, const RequestResult &result) = 0;
        // The UI side answers with answerResource(token, ...).
        virtual void resourceArrived(quint64 token, const QString &profile, const Resource &resource) = 0;
        virtual void remoteShutdown(const ManagerInfo &manager) = 0;
        virtual void pairingsForgotten(const QList<ManagerInfo> &managers) = 0;
    };

    struct Settings
    {
        AllowedAdapter adapter = AllowedAdapter::Network;
        quint16 discoveryPort = 0;
        PeerConnection::Timeouts serverTimeouts;
    };

    NetworkEngine(ManagerState *state, QObject *uiContext, Listener *listener);
    ~NetworkEngine() override;

    // The rest runs on the network thread.
    // Listens for requests and discoveries; an error text when a port cannot be opened.
    QString start(const Settings &settings);
    void stop();
    void discover(AllowedAdapter adapter, quint16 discoveryPort, int windowMs);
    void request(quint64 id, const QHostAddress &address, quint16 port, const WireMessage &message,
                 AsyncRequest::Timeouts timeouts);
    // Tells the sender of a resource whether it was taken.
    void answerResource(quint64 token, bool ok, const QString &error);
    // Sends without reporting back.
    void notify(const QHostAddress &address, quint16 port, const WireMessage &message, AsyncRequest::Timeouts timeouts);
    // Ends the thread's loop once every request sent has ended, or after `ms`.
    void quitWhenIdle(int ms);

private:
    struct Incoming
    {
        QPointer<PeerConnection> connection;
        SharedLimit::Claim payload;
        bool delivered = false;
    };

    WireMessage announcement(MessageKind kind) const;
    PeerConnection *accept(QTcpSocket *socket);
    void answer(PeerConnection *connection, const std::shared_ptr<Incoming> &incoming, const WireMessage &request);
    WireMessage answerPair(const WireMessage &request, const QHostAddress &from);
    template <typename Fn> void post(Fn &&fn);

    ManagerState *m_state;
    QObject *m_uiContext;
    Listener *m_listener;
    Settings m_settings;
    ManagerServer *m_server = nullptr;
    DiscoveryListener *m_discoveryListener = nullptr;
    int m_outstanding = 0;
    quint64 m_nextToken = 1;
    QHash<quint64, std::shared_ptr<Incoming>> m_incoming;
    SharedLimit m_payloads{kPayloadBounds};
};

} // namespace platform::tethering
