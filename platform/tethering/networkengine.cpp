/*
 * Runs the manager's network side on its own thread. start() opens the TCP server and the
 * discovery listener. Each incoming connection goes through accept(), whose gate checks the
 * sender's pairing, the target profile and room in the payload budget before any payload byte is
 * read, and then through answer(), which acts on the request by its kind. Results reach the UI
 * thread only through post(), which queues work on the UI context and does not wait for it. A
 * received resource waits in m_incoming under a token until answerResource() frees its budget and
 * writes the ack, and m_outstanding lets quitWhenIdle() wait for sent requests.
 */
#include "platform/tethering/networkengine.h"

#include "platform/tethering/discoverylistener.h"
#include "platform/tethering/discoverysession.h"
#include "platform/tethering/managerserver.h"
#include "platform/tethering/managerstate.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace platform::tethering {

NetworkEngine::NetworkEngine(ManagerState *state, QObject *uiContext, Listener *listener)
    : m_state(state), m_uiContext(uiContext), m_listener(listener)
{
}

NetworkEngine::~NetworkEngine() = default;

template <typename Fn> void NetworkEngine::post(Fn &&fn)
{
    // The posted lambdas copy what they report and capture the listener pointer rather than the
    // engine, so they read no engine state when they run later on the UI thread.
    QMetaObject::invokeMethod(m_uiContext, std::forward<Fn>(fn), Qt::QueuedConnection);
}

QString NetworkEngine::start(const Settings &settings)
{
    // Kept for later: accept() reads the server time-outs and answer() reads the adapter for every
    // connection.
    m_settings = settings;
    // The server and the listener are made once and reused by later start() calls, as stop() only
    // closes them. The second callback lets the server tell peers from strangers by address.
    if (!m_server)
        m_server =
            new ManagerServer([this](QTcpSocket *socket) { return accept(socket); },
                              [this](const QHostAddress &address) { return m_state->isPeerAddress(address); }, this);
    if (!m_discoveryListener)
        m_discoveryListener = new DiscoveryListener([this] { return announcement(MessageKind::Announce); }, this);
    // The port goes into the state only once the server is listening, because announcements read
    // it from there. If discovery then fails, stop() closes the server and resets the port to 0,
    // so a failed start leaves nothing open and returns the first error.
    QString error = m_server->listen(Adapters::listenAddress(settings.adapter));
    if (error.isEmpty()) {
        m_state->setTcpPort(m_server->port());
        error = m_discoveryListener->listen(settings.adapter, settings.discoveryPort, m_state->identifier());
        if (!error.isEmpty())
            stop();
    }
    return error;
}

void NetworkEngine::stop()
{
    // The null checks let stop() run before any start().
    if (m_discoveryListener)
        m_discoveryListener->close();
    if (m_server)
        m_server->close();
    m_state->setTcpPort(0);
}

// Reads the state under its lock on every call, so each answer to a discovery carries the current
// text and port.
WireMessage NetworkEngine::announcement(MessageKind kind) const
{
    WireMessage message(kind);
    message.setText("manager", m_state->identifier());
    message.setText("text", m_state->text());
    message.setPort("port", m_state->tcpPort());
    return message;
}

void NetworkEngine::discover(AllowedAdapter adapter, quint16 discoveryPort, int windowMs)
{
    // No pointer is kept: the engine is the session's parent, and found managers are posted to the
    // UI thread.
    new DiscoverySession(
        adapter, discoveryPort, windowMs, announcement(MessageKind::Discover), m_state->identifier(),
        [this](const QList<ManagerInfo> &found) {
            post([listener = m_listener, found] { listener->managersFound(found); });
        },
        this);
}

void NetworkEngine::request(quint64 id, const QHostAddress &address, quint16 port, const WireMessage &message,
                            AsyncRequest::Timeouts timeouts)
{
    // Counted before sending and uncounted in the callback; quitWhenIdle() relies on this balance.
    ++m_outstanding;
    AsyncRequest::send(address, port, message, timeouts, this, [this, id](RequestResult result) {
        --m_outstanding;
        post([listener = m_listener, id, result = std::move(result)] { listener->requestFinished(id, result); });
    });
}

void NetworkEngine::notify(const QHostAddress &address, quint16 port, const WireMessage &message,
                           AsyncRequest::Timeouts timeouts)
{
    ++m_outstanding;
    // Notifications count too, so quitWhenIdle() also waits for sends that report nothing back.
    AsyncRequest::send(address, port, message, timeouts, this, [this](const RequestResult &) { --m_outstanding; });
}

void NetworkEngine::quitWhenIdle(int ms)
{
    // The check polls every 10 ms until nothing is outstanding or the deadline passes. With ms =
    // 500 and a request that never ends, the loop quits about 500 ms later.
    const QDeadlineTimer deadline(ms);
    auto *poll = new QTimer(this);
    const auto check = [this, deadline, poll] {
        if (m_outstanding > 0 && !deadline.hasExpired())
            return;
        poll->stop();
        QThread::currentThread()->quit();
    };
    connect(poll, &QTimer::timeout, this, check);
    poll->start(10);
    // Checked once at once, so with nothing outstanding the thread quits without waiting for the
    // first tick.
    check();
}

PeerConnection *NetworkEngine::accept(QTcpSocket *socket)
{
    // Shared by the gate, the handler, the finished slot and later m_incoming, so it lives as long
    // as the last of them.
    auto incoming = std::make_shared<Incoming>();
    // The address is reduced to IPv4 form, as in PeerConnection and SharedLimit, so the pairing
    // checks and the budget use one key per host.
    const QHostAddress from(socket->peerAddress().toIPv4Address());
    // Who sends a payload, and to whom, is known before the payload's first byte is taken in.
    WireReader::Gate gate = [this, incoming, from](const WireMessage &fields, qint64, qint64 frameSize) -> QString {
        // Only a Resource from a manager paired at this very address, for one of our profiles,
        // gets past the gate; an empty return admits the payload.
        if (fields.kind() != MessageKind::Resource || !m_state->isPairedFrom(fields.text("manager"), from))
            return QStringLiteral("not paired");
        if (!m_state->hasLocalProfile(fields.text("profile")))
            return QStringLiteral("no such profile");
        // The claim is the whole frame size, so even an empty payload takes room. An address with
        // no used pairing draws from the strangers' shared bound as well.
        std::optional<SharedLimit::Claim> claim = m_payloads.take(from, !m_state->isPeerAddress(from), frameSize);
        if (!claim)
            return QStringLiteral("busy receiving other pictures");
        // The claim is kept so that whichever path ends the transfer can release it.
        incoming->payload = *claim;
        return {};
    };
    auto *connection = new PeerConnection(
        socket, m_settings.serverTimeouts, std::move(gate),
        [this, incoming](PeerConnection *connection, WireMessage request) { answer(connection, incoming, request); },
        m_server);
    incoming->connection = connection;
    // A delivered resource is released by answerResource() instead. A connection that never got a
    // claim releases an empty one, which gives back nothing.
    connect(connection, &PeerConnection::finished, this, [this, incoming] {
        // A transfer cut off part-way gives its memory back at once.
        if (!incoming->delivered)
            m_payloads.release(incoming->payload);
    });
    return connection;
}

void NetworkEngine::answer(PeerConnection *connection, const std::shared_ptr<Incoming> &incoming,
                           const WireMessage &request)
{
    const QHostAddress &from = connection->peerAddress();
    const QString sender = request.text("manager");
    // An empty sender, or an address that the configured adapter does not permit, is refused
    // before any pairing is looked at.
    if (sender.isEmpty() || !Adapters::permits(m_settings.adapter, from)) {
        connection->answer(ackMessage(false, QStringLiteral("refused")));
        return;
    }
    // Pair is handled before usePairing(), since it is the one request that needs no pairing yet.
    if (request.kind() == MessageKind::Pair) {
        connection->answer(answerPair(request, from));
        return;
    }
    // Every request but a pairing uses the pairing, which then outranks pairings never used.
    if (!m_state->usePairing(sender, from)) {
        connection->answer(ackMessage(false, QStringLiteral("not paired")));
        return;
    }
    switch (request.kind()) {
    case MessageKind::ProfilesRequest: {
        QList<ProfileEntry> profiles;
        for (const ManagerState::LocalProfile &profile : m_state->localProfiles())
            profiles.append({profile.identifier, profile.text});
        WireMessage reply(MessageKind::ProfilesReply);
        reply.setText("manager", m_state->identifier()).setProfiles(profiles);
        connection->answer(reply);
        return;
    }
    case MessageKind::Connect:
        connection->answer(m_state->hasLocalProfile(request.text("profile"))
                               ? ackMessage(true)
                               : ackMessage(false, QStringLiteral("no such profile")));
        return;
    case MessageKind::Shutdown:
        // Only the manager at this address goes; the same identifier elsewhere is another one.
        m_state->unpair(sender, from);
        connection->answer(ackMessage(true));
        // The manager is reported by identifier and address alone, with empty text and port 0.
        post([listener = m_listener, gone = ManagerInfo{sender, {}, from, 0}] { listener->remoteShutdown(gone); });
        return;
    case MessageKind::Resource: {
        // A Resource that lacks a payload or a hint is refused. Its delivered flag stays false, so
        // the finished slot frees its claim.
        if (!request.hasPayload() || !request.hasText("hint")) {
            connection->answer(ackMessage(false, QStringLiteral("refused")));
            return;
        }
        // No answer is written here: the connection stays open until answerResource() acks it or
        // the total time-out drops it. Tokens start at 1 and only grow.
        const quint64 token = m_nextToken++;
        // From here on the claim is freed by answerResource(), not by the finished slot.
        incoming->delivered = true;
        m_incoming.insert(token, incoming);
        post([listener = m_listener, token, profile = request.text("profile"),
              resource = Resource{request.text("hint"), request.payload()}] {
            listener->resourceArrived(token, profile, resource);
        });
        return;
    }
    default: connection->answer(ackMessage(false, QStringLiteral("refused")));
    }
}

WireMessage NetworkEngine::answerPair(const WireMessage &request, const QHostAddress &from)
{
    // The remote manager is recorded at the address the connection came from, whatever else the
    // request says.
    const ManagerInfo remote{request.text("manager"), request.text("text"), from, request.port("port")};
    WireMessage reply(MessageKind::PairReply);
    reply.setText("manager", m_state->identifier());
    const QString password = m_state->password();
    // A manager that gives no port, or that carries our own identifier, is refused. An empty
    // password lets anyone pair.
    if (remote.port == 0 || remote.identifier == m_state->identifier()) {
        reply.setText("status", QStringLiteral("refused"));
    } else if (!password.isEmpty() && request.text("password") != password) {
        reply.setText("status", QStringLiteral("password"));
    } else {
        // Pairing may forget older pairings to make room; these are reported, and held false turns
        // into "refused".
        const ManagerState::PairResult paired = m_state->pair(remote, ManagerState::PairedBy::Remote);
        if (!paired.forgotten.isEmpty())
            post([listener = m_listener, forgotten = paired.forgotten] { listener->pairingsForgotten(forgotten); });
        reply.setText("status", paired.held ? QStringLiteral("ok") : QStringLiteral("refused"));
    }
    return reply;
}

void NetworkEngine::answerResource(quint64 token, bool ok, const QString &error)
{
    // take() removes the entry, so a second answer with the same token, or an unknown token, does
    // nothing.
    const std::shared_ptr<Incoming> incoming = m_incoming.take(token);
    if (!incoming)
        return;
    m_payloads.release(incoming->payload);
    // The QPointer is null once the connection has been dropped, for example by its total
    // time-out; then only the budget is given back.
    if (incoming->connection)
        incoming->connection->answer(ackMessage(ok, error));
}

} // namespace platform::tethering
