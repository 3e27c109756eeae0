/*
 * Runs a NetworkEngine on a thread of its own and reaches it only through onNetworkThread, which
 * queues lambdas into that thread; results come back through the NetworkEngine::Listener
 * overrides. Each request is numbered and its callback is kept in m_requests until requestFinished
 * takes it out. Unawaited answers, discovery results and shutdown notices go through postEvent
 * into m_heldEvents, which deliverEvents drains only while no BusyWait is active, and again on
 * each BusyWait idle signal. Received resources skip that queue: a zero-time timer hands them one
 * at a time to the matching local profile. Pairing chains sendPair, at most one password round,
 * then discoverProfiles and takeProfiles.
 */
#include "platform/tethering/tetheringmanager.h"

#include "platform/core/busywait.h"
#include "platform/core/platformerror.h"
#include "platform/tethering/handlercall.h"
#include "platform/tethering/tetheringappprofile.h"

#include <QThread>
#include <QTimer>
#include <QUuid>

namespace platform::tethering {

namespace {

// How long the end of the program waits for its shutdown announcements to go out.
constexpr int kFinalAnnouncementMs = 1000;

// Falls back to the default when the variable is unset, not a number, 0 or above 65535; "70000"
// parses but fails the range check, so the result is kDefaultDiscoveryPort.
quint16 portFromEnvironment()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("GLINT_TETHERING_PORT").toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : TetheringManager::kDefaultDiscoveryPort;
}

} // namespace

// Members are built in declaration order, so m_state exists before the engine receives its
// address. Each instance gets a fresh UUID, without braces, as its identifier.
TetheringManager::TetheringManager()
    : m_state(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_adapter(Adapters::fromEnvironment()),
      m_discoveryPort(portFromEnvironment()), m_thread(new QThread(this)),
      m_engine(new NetworkEngine(&m_state, this, this))
{
    m_thread->setObjectName(QStringLiteral("tethering"));
    // The engine must be moved before the thread starts, so that every queued lambda runs on the
    // network thread.
    m_engine->moveToThread(m_thread);
    // The engine is freed once the thread's loop has ended, which the destructor waits for.
    connect(m_thread, &QThread::finished, m_engine, &QObject::deleteLater);
    // Each idle signal from BusyWait gives the held events another chance to run.
    connect(core::BusyWait::notifier(), &core::BusyWait::idle, this, &TetheringManager::deliverEvents);
    // A single-shot zero-time timer: starting it while it is pending restarts it, so several
    // arrivals lead to one timeout.
    m_resourceTimer.setSingleShot(true);
    m_resourceTimer.setInterval(0);
    connect(&m_resourceTimer, &QTimer::timeout, this, &TetheringManager::deliverResource);
    m_thread->start();
}

TetheringManager::~TetheringManager()
{
    // Destructors must not throw; disabling announces the shutdown and stops the engine.
    try {
        setEnabled(false);
    } catch (...) {
    }
    // The network thread has a loop of its own, so the announcements go out also when the
    // program's loop has already ended.
    onNetworkThread([engine = m_engine] { engine->quitWhenIdle(kFinalAnnouncementMs); });
    // Blocks until the engine has quit, after at most the final announcement window.
    m_thread->wait();
}

template <typename Fn> void TetheringManager::onNetworkThread(Fn &&fn, Qt::ConnectionType type)
{
    // The default queued type returns at once. The blocking type returns only after the lambda has
    // run, so only blocking calls may capture locals by reference. Using the blocking type from
    // the network thread itself would deadlock.
    QMetaObject::invokeMethod(m_engine, std::forward<Fn>(fn), type);
}

void TetheringManager::setText(const QString &text)
{
    m_text = text;
    // The full text stays for local reads; the shared state gets at most kMaxText (256)
    // characters.
    m_state.setText(text.left(WireMessage::kMaxText));
}

void TetheringManager::setTimeouts(int connectMs, int transferMs)
{
    m_connectTimeoutMs = connectMs;
    m_transferTimeoutMs = transferMs;
}

void TetheringManager::setEnabled(bool enabled)
{
    // Repeated calls are no-ops, so disabling twice does not announce twice.
    if (enabled == m_enabled)
        return;
    if (enabled) {
        NetworkEngine::Settings settings;
        settings.adapter = m_adapter;
        settings.discoveryPort = m_discoveryPort;
        // The connect time-out bounds both the wait for a request's header and each idle gap; the
        // transfer time-out bounds the whole request.
        settings.serverTimeouts.headerMs = m_connectTimeoutMs;
        settings.serverTimeouts.idleMs = m_connectTimeoutMs;
        settings.serverTimeouts.totalMs = m_transferTimeoutMs;
        QString error;
        // Blocking so that `error` is filled before it is read, and so that `settings` and
        // `error`, captured by reference, are still alive.
        onNetworkThread([&] { error = m_engine->start(settings); }, Qt::BlockingQueuedConnection);
        // A failed start leaves m_enabled false, so a later call tries the start again.
        if (!error.isEmpty())
            throw core::PlatformError(error);
        m_enabled = true;
        return;
    }
    // Cleared first, so pairing and profile callbacks arriving from now on drop their answers.
    m_enabled = false;
    // Announces while the pairings are still known; the notify lambdas are queued ahead of the
    // blocking stop.
    announceShutdown();
    onNetworkThread([engine = m_engine] { engine->stop(); }, Qt::BlockingQueuedConnection);
    m_state.clearPairings();
    m_remoteProfiles = {};
    for (TetheringAppProfile *profile : std::as_const(m_profiles))
        profile->forgetAllConnections();
}

void TetheringManager::checkReachable(const QHostAddress &address) const
{
    if (!m_enabled)
        throw core::PlatformError(QStringLiteral("Manager %1 is disabled").arg(identifier()));
    if (!Adapters::permits(m_adapter, address))
        throw core::PlatformError(QStringLiteral("Address %1 is not on the allowed adapter").arg(address.toString()));
}

void TetheringManager::discoverManagers(const QString &)
{
    if (!m_enabled)
        throw core::PlatformError(QStringLiteral("Manager %1 is disabled").arg(identifier()));
    // Captures copies, so later setter calls do not change a discovery already running.
    onNetworkThread([engine = m_engine, adapter = m_adapter, port = m_discoveryPort, window = m_discoveryWindowMs] {
        engine->discover(adapter, port, window);
    });
}

void TetheringManager::managersFound(const QList<ManagerInfo> &managers)
{
    // Goes through the held events, so the handler never runs inside a BusyWait.
    postEvent([this, managers] { callHandler(m_onEndManagersDiscovery, InfoList<ManagerInfo>(managers)); });
}

void TetheringManager::pairManager(const ManagerInfo &remote)
{
    // Raises before anything is sent when the manager is off or the address is not allowed.
    checkReachable(remote.address);
    sendPair(remote, QString(), false);
}

void TetheringManager::unPairManager(const ManagerInfo &remote)
{
    m_state.unpair(remote.identifier, remote.address);
    forgetLocally(remote);
}

void TetheringManager::forgetLocally(const ManagerInfo &manager)
{
    m_remoteProfiles.items().removeIf([&](const ProfileInfo &profile) { return isHeldBy(profile, manager); });
    for (TetheringAppProfile *profile : std::as_const(m_profiles))
        profile->forgetManager(manager);
}

void TetheringManager::registerProfile(TetheringAppProfile *profile)
{
    // Duplicates are not checked: a profile registered twice is listed twice, and one unregister
    // removes both entries.
    m_profiles.append(profile);
    profilesChanged();
}

void TetheringManager::unregisterProfile(TetheringAppProfile *profile)
{
    m_profiles.removeAll(profile);
    profilesChanged();
}

void TetheringManager::profilesChanged()
{
    QList<ManagerState::LocalProfile> enabled;
    // Only enabled profiles are advertised, each text cut to 256 characters.
    for (const TetheringAppProfile *profile : std::as_const(m_profiles))
        if (profile->enabled())
            enabled.append({profile->identifier(), profile->text().left(WireMessage::kMaxText)});
    m_state.setLocalProfiles(enabled);
}

void TetheringManager::send(const QHostAddress &address, quint16 port, const WireMessage &request,
                            AsyncRequest::Timeouts timeouts, Callback callback, bool awaited)
{
    // Ids start at 1 and increase with each send. The callback is stored before the request is
    // queued, so its entry exists when the answer comes.
    const quint64 id = m_nextRequest++;
    m_requests.insert(id, {std::move(callback), awaited});
    onNetworkThread([engine = m_engine, id, address, port, request, timeouts] {
        engine->request(id, address, port, request, timeouts);
    });
}

void TetheringManager::requestFinished(quint64 id, const RequestResult &result)
{
    // take removes the entry; an unknown or repeated id yields a default Pending with an empty
    // callback, which ends here.
    Pending pending = m_requests.take(id);
    if (!pending.callback)
        return;
    // Awaited answers run at once, even during a BusyWait, since they are what ends exchange's
    // wait.
    if (pending.awaited)
        pending.callback(result);
    else
        postEvent([callback = std::move(pending.callback), result] { callback(result); });
}

RequestResult TetheringManager::exchange(const ProfileInfo &remote, const WireMessage &request,
                                         AsyncRequest::Timeouts timeouts)
{
    struct Outcome
    {
        RequestResult result;
        core::BusyWait *wait = nullptr;
        bool done = false;
    };
    // Shared, so an answer arriving after this function has returned still writes into live
    // memory.
    auto outcome = std::make_shared<Outcome>();
    core::BusyWait wait;
    outcome->wait = &wait;
    send(
        remote.address, remote.port, request, timeouts,
        [outcome](const RequestResult &result) {
            outcome->result = result;
            outcome->done = true;
            if (outcome->wait)
                outcome->wait->finish();
        },
        true);
    // The network thread's own time-outs end the request first; this bound only backs them up.
    wait.wait(timeouts.totalMs + 2000);
    // Cleared so that a late callback does not touch the BusyWait that has gone out of scope.
    outcome->wait = nullptr;
    if (!outcome->done)
        return {std::nullopt, QStringLiteral("no answer from %1 in time").arg(remote.address.toString()), true};
    return outcome->result;
}

void TetheringManager::postEvent(std::function<void()> event)
{
    // Appended behind any held events, then delivered at once if nothing blocks.
    m_heldEvents.append(std::move(event));
    deliverEvents();
}

void TetheringManager::deliverEvents()
{
    // A handler that waits must not see the next event before it has returned.
    if (m_delivering)
        return;
    // An event that posts another does not start a nested loop; the running loop picks the new one
    // up.
    m_delivering = true;
    // Stops as soon as a handler starts a BusyWait; the rest waits for the next idle signal.
    while (!m_heldEvents.isEmpty() && !core::BusyWait::active()) {
        // Taken off before it runs, so the event may add to the list.
        const std::function<void()> event = m_heldEvents.takeFirst();
        event();
    }
    m_delivering = false;
}

void TetheringManager::sendPair(const ManagerInfo &remote, const QString &password, bool askedForPassword)
{
    WireMessage request(MessageKind::Pair);
    request.setText("manager", identifier())
        .setText("text", m_text)
        .setPort("port", tcpPort())
        .setText("password", password);
    send(remote.address, remote.port, request, {m_connectTimeoutMs, m_transferTimeoutMs},
         [this, remote, askedForPassword](const RequestResult &result) {
             const std::optional<WireMessage> &reply = result.answer;
             // Drops the answer if the manager was disabled meanwhile, if nothing came back, or if
             // the reply is of another kind or comes from another manager than the one addressed.
             if (!m_enabled || !reply || reply->kind() != MessageKind::PairReply ||
                 reply->text("manager") != remote.identifier)
                 return;
             const QString status = reply->text("status");
             // A password is asked for only once; a second "password" status is ignored, which
             // prevents an endless retry.
             if (status == QLatin1String("password") && !askedForPassword) {
                 QString answer;
                 // The handler fills `answer` in place; the retry sends it as the password.
                 callHandler(m_onRequestManagerPassword, remote.identifier, answer);
                 sendPair(remote, answer, true);
             } else if (status == QLatin1String("ok")) {
                 // The user's Connect chose this peer: it ranks with the pairings in use.
                 const ManagerState::PairResult paired = m_state.pair(remote, ManagerState::PairedBy::Us);
                 // A new pairing may push out others; their profiles and connections are dropped.
                 for (const ManagerInfo &manager : paired.forgotten)
                     forgetLocally(manager);
                 discoverProfiles(remote);
             }
         });
}

void TetheringManager::discoverProfiles(const ManagerInfo &remote)
{
    WireMessage request(MessageKind::ProfilesRequest);
    request.setText("manager", identifier());
    send(remote.address, remote.port, request, {m_connectTimeoutMs, m_transferTimeoutMs},
         [this, remote](const RequestResult &result) {
             const std::optional<WireMessage> &reply = result.answer;
             // Also requires the pairing to still hold, so an unpair between request and reply
             // drops the profiles.
             if (m_enabled && reply && reply->kind() == MessageKind::ProfilesReply &&
                 reply->text("manager") == remote.identifier && isPaired(remote.identifier, remote.address))
                 takeProfiles(remote, *reply);
         });
}

void TetheringManager::takeProfiles(const ManagerInfo &remote, const WireMessage &reply)
{
    auto &all = m_remoteProfiles.items();
    // Replaces this manager's earlier profiles instead of adding to them.
    all.removeIf([&](const ProfileInfo &profile) { return isHeldBy(profile, remote); });
    for (const ProfileEntry &entry : reply.profiles()) {
        // The cap counts all managers: with 30 profiles from others and 5 in this reply, only 2
        // are added. Entries with an empty id are skipped without counting.
        if (all.size() >= kMaxRemoteProfiles)
            break;
        if (!entry.id.isEmpty())
            all.append({entry.id, entry.text, remote.identifier, remote.address, remote.port});
    }
    callHandler(m_onEndProfilesDiscovery, m_remoteProfiles);
}

void TetheringManager::remoteShutdown(const ManagerInfo &manager)
{
    postEvent([this, manager] {
        // Local state is forgotten before the handler runs, so the handler already sees the
        // reduced lists.
        forgetLocally(manager);
        callHandler(m_onRemoteManagerShutdown, manager.identifier);
    });
}

void TetheringManager::pairingsForgotten(const QList<ManagerInfo> &managers)
{
    postEvent([this, managers] {
        // Runs as a held event, so the lists do not change under a running wait.
        for (const ManagerInfo &manager : managers)
            forgetLocally(manager);
    });
}

void TetheringManager::resourceArrived(quint64 token, const QString &profileIdentifier, const Resource &resource)
{
    // Delivered also during a wait: the sender waits for our answer, and it may be waiting for
    // ours at the same time.
    m_arrivedResources.append({token, profileIdentifier, resource});
    // One resource handler at a time: one that waits would otherwise run the next inside its wait.
    if (!m_receiving)
        m_resourceTimer.start();
}

void TetheringManager::deliverResource()
{
    if (m_receiving || m_arrivedResources.isEmpty())
        return;
    // From a zero-time timer of its own, not from inside the delivery of posted events, where a
    // handler's wait held up the show's frames.
    m_receiving = true;
    // Resources are handled in the order they arrived.
    const ArrivedResource arrived = m_arrivedResources.takeFirst();
    bool taken = false;
    // Only the first enabled profile with that identifier gets it; if none matches, the resource
    // is answered as not taken.
    for (TetheringAppProfile *profile : std::as_const(m_profiles)) {
        if (profile->enabled() && profile->identifier() == arrived.profileIdentifier) {
            taken = profile->deliver(arrived.resource);
            break;
        }
    }
    // The answer is queued only after the handler has returned, so the sender learns the outcome.
    onNetworkThread([engine = m_engine, token = arrived.token, taken] {
        engine->answerResource(token, taken, taken ? QString() : QStringLiteral("the receiver could not use it"));
    });
    m_receiving = false;
    // A handler's wait holds the user's input: the event loop turns, with the input that came
    // meanwhile let through, before the next handler waits. A zero-time timer runs once the events
    // before it have been handled.
    if (!m_arrivedResources.isEmpty())
        m_resourceTimer.start();
}

void TetheringManager::announceShutdown()
{
    WireMessage shutdown(MessageKind::Shutdown);
    shutdown.setText("manager", identifier());
    // Both bounds use the connect time-out, which keeps a shutdown announcement short.
    const AsyncRequest::Timeouts timeouts{m_connectTimeoutMs, m_connectTimeoutMs};
    for (const ManagerInfo &manager : m_state.pairings()) {
        // Pairings whose address is outside the allowed adapter are skipped.
        if (!Adapters::permits(m_adapter, manager.address))
            continue;
        // Sent without a callback; the answer is not awaited.
        onNetworkThread([engine = m_engine, manager, shutdown, timeouts] {
            engine->notify(manager.address, manager.port, shutdown, timeouts);
        });
    }
}

} // namespace platform::tethering
