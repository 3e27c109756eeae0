#include "platform/tethering/tetheringmanager.h"

#include "platform/core/platformerror.h"
#include "platform/tethering/asyncrequest.h"
#include "platform/tethering/discoverylistener.h"
#include "platform/tethering/discoverysession.h"
#include "platform/tethering/handlercall.h"
#include "platform/tethering/managerserver.h"
#include "platform/tethering/tetheringappprofile.h"

#include <QCborArray>
#include <QUuid>

namespace platform::tethering {

namespace {

constexpr int kMaxIdentifier = 64;
constexpr int kMaxText = 256;
constexpr int kMaxHint = 4096;
constexpr int kMaxRemoteProfiles = 64;

WireMessage ack(bool ok, const QString &error = {})
{
    QCborMap body{{QStringLiteral("ok"), ok}};
    if (!error.isEmpty())
        body.insert(QStringLiteral("error"), error);
    return WireMessage(MessageKind::Ack, body);
}

quint16 portFromEnvironment()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("GLINT_TETHERING_PORT").toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : TetheringManager::kDefaultDiscoveryPort;
}

} // namespace

TetheringManager::TetheringManager()
    : m_identifier(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_adapter(Adapters::fromEnvironment()),
      m_discoveryPort(portFromEnvironment()),
      m_server(new ManagerServer([this](const WireMessage &request, const QHostAddress &from) {
          return answer(request, from);
      }, this)),
      m_listener(new DiscoveryListener([this] { return ownAnnouncement(MessageKind::Announce); }, this))
{
}

TetheringManager::~TetheringManager()
{
    try {
        setEnabled(false);
    } catch (...) {
    }
}

quint16 TetheringManager::tcpPort() const
{
    return m_enabled ? m_server->port() : 0;
}

void TetheringManager::setTimeouts(int connectMs, int transferMs)
{
    m_connectTimeoutMs = connectMs;
    m_transferTimeoutMs = transferMs;
}

void TetheringManager::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    if (enabled) {
        m_server->listen(Adapters::listenAddress(m_adapter), m_transferTimeoutMs);
        try {
            m_listener->listen(m_adapter, m_discoveryPort, m_identifier);
        } catch (...) {
            m_server->close();
            throw;
        }
        m_enabled = true;
        return;
    }
    m_enabled = false;
    m_listener->close();
    m_server->close();
    announceShutdown();
    m_paired = {};
    m_remoteProfiles = {};
    for (TetheringAppProfile *profile : std::as_const(m_profiles))
        for (const ManagerInfo &known : std::as_const(m_known))
            profile->forgetManager(known.identifier);
    m_known.clear();
}

void TetheringManager::checkReachable(const QHostAddress &address) const
{
    if (!m_enabled)
        throw core::PlatformError(QStringLiteral("Manager %1 is disabled").arg(m_identifier));
    if (!Adapters::permits(m_adapter, address))
        throw core::PlatformError(QStringLiteral("Address %1 is not on the allowed adapter").arg(address.toString()));
}

void TetheringManager::discoverManagers(const QString &)
{
    if (!m_enabled)
        throw core::PlatformError(QStringLiteral("Manager %1 is disabled").arg(m_identifier));
    new DiscoverySession(m_adapter, m_discoveryPort, m_discoveryWindowMs, ownAnnouncement(MessageKind::Discover),
                         m_identifier,
                         [this](const QList<ManagerInfo> &found) {
                             for (const ManagerInfo &manager : found)
                                 m_known.insert(manager.identifier, manager);
                             callHandler(m_onEndManagersDiscovery, InfoList<ManagerInfo>(found));
                         },
                         this);
}

void TetheringManager::pairManager(const ManagerInfo &remote)
{
    checkReachable(remote.address);
    sendPair(remote, QString(), false);
}

void TetheringManager::unPairManager(const ManagerInfo &remote)
{
    auto &paired = m_paired.items();
    paired.removeIf([&](const ManagerInfo &manager) { return manager.identifier == remote.identifier; });
    m_remoteProfiles.items().removeIf(
        [&](const ProfileInfo &profile) { return profile.managerIdentifier == remote.identifier; });
    for (TetheringAppProfile *profile : std::as_const(m_profiles))
        profile->forgetManager(remote.identifier);
}

bool TetheringManager::isPaired(const QString &managerIdentifier) const
{
    return std::any_of(m_paired.begin(), m_paired.end(),
                       [&](const ManagerInfo &manager) { return manager.identifier == managerIdentifier; });
}

void TetheringManager::registerProfile(TetheringAppProfile *profile)
{
    m_profiles.append(profile);
}

void TetheringManager::unregisterProfile(TetheringAppProfile *profile)
{
    m_profiles.removeAll(profile);
}

WireMessage TetheringManager::ownAnnouncement(MessageKind kind) const
{
    return WireMessage(kind, QCborMap{{QStringLiteral("manager"), m_identifier},
                                      {QStringLiteral("text"), m_text.left(kMaxText)},
                                      {QStringLiteral("port"), int(tcpPort())}});
}

void TetheringManager::sendPair(const ManagerInfo &remote, const QString &password, bool askedForPassword)
{
    WireMessage request = ownAnnouncement(MessageKind::Pair);
    QCborMap body = request.body();
    body.insert(QStringLiteral("password"), password);
    AsyncRequest::send(remote.address, remote.port, WireMessage(MessageKind::Pair, body), m_transferTimeoutMs, this,
                       [this, remote, askedForPassword](std::optional<WireMessage> reply) {
                           if (!m_enabled || !reply || reply->kind() != MessageKind::PairReply
                               || reply->text("manager", kMaxIdentifier) != remote.identifier)
                               return;
                           const QString status = reply->text("status", 16);
                           if (status == QLatin1String("password") && !askedForPassword) {
                               QString answer;
                               callHandler(m_onRequestManagerPassword, remote.identifier, answer);
                               sendPair(remote, answer.left(kMaxText), true);
                           } else if (status == QLatin1String("ok")) {
                               remember(remote);
                               discoverProfiles(remote);
                           }
                       });
}

void TetheringManager::discoverProfiles(const ManagerInfo &remote)
{
    const WireMessage request(MessageKind::ProfilesRequest, QCborMap{{QStringLiteral("manager"), m_identifier}});
    AsyncRequest::send(remote.address, remote.port, request, m_transferTimeoutMs, this,
                       [this, remote](std::optional<WireMessage> reply) {
                           if (m_enabled && reply && reply->kind() == MessageKind::ProfilesReply
                               && reply->text("manager", kMaxIdentifier) == remote.identifier && isPaired(remote.identifier))
                               takeProfiles(remote, *reply);
                       });
}

void TetheringManager::takeProfiles(const ManagerInfo &remote, const WireMessage &reply)
{
    const QCborValue listed = reply.body().value(QStringLiteral("profiles"));
    if (!listed.isArray())
        return;
    QList<ProfileInfo> profiles;
    for (const QCborValue &entry : listed.toArray()) {
        if (profiles.size() >= kMaxRemoteProfiles)
            break;
        const QCborMap map = entry.toMap();
        const QCborValue id = map.value(QStringLiteral("id"));
        const QCborValue text = map.value(QStringLiteral("text"));
        if (!id.isString() || !text.isString() || id.toString().isEmpty() || id.toString().size() > kMaxIdentifier
            || text.toString().size() > kMaxText)
            continue;
        profiles.append({id.toString(), text.toString(), remote.identifier, remote.address, remote.port});
    }
    auto &all = m_remoteProfiles.items();
    all.removeIf([&](const ProfileInfo &profile) { return profile.managerIdentifier == remote.identifier; });
    all.append(profiles);
    callHandler(m_onEndProfilesDiscovery, m_remoteProfiles);
}

void TetheringManager::remember(const ManagerInfo &manager)
{
    m_known.insert(manager.identifier, manager);
    auto &paired = m_paired.items();
    for (ManagerInfo &entry : paired) {
        if (entry.identifier == manager.identifier) {
            entry = manager;
            return;
        }
    }
    paired.append(manager);
}

void TetheringManager::forget(const QString &managerIdentifier)
{
    m_known.remove(managerIdentifier);
    unPairManager(ManagerInfo{managerIdentifier, {}, {}, 0});
}

void TetheringManager::announceShutdown()
{
    const WireMessage shutdown(MessageKind::Shutdown, QCborMap{{QStringLiteral("manager"), m_identifier}});
    for (const ManagerInfo &manager : std::as_const(m_known))
        if (Adapters::permits(m_adapter, manager.address))
            AsyncRequest::send(manager.address, manager.port, shutdown, m_connectTimeoutMs, this);
}

std::optional<WireMessage> TetheringManager::answer(const WireMessage &request, const QHostAddress &from)
{
    if (!m_enabled || !Adapters::permits(m_adapter, from) || request.text("manager", kMaxIdentifier).isEmpty())
        return std::nullopt;
    switch (request.kind()) {
    case MessageKind::Pair: return answerPair(request, from);
    case MessageKind::ProfilesRequest: return answerProfiles(request);
    case MessageKind::Connect: return answerConnect(request);
    case MessageKind::Resource: return answerResource(request);
    case MessageKind::Shutdown: return answerShutdown(request);
    default: return std::nullopt;
    }
}

WireMessage TetheringManager::answerPair(const WireMessage &request, const QHostAddress &from)
{
    const ManagerInfo remote{request.text("manager", kMaxIdentifier), request.text("text", kMaxText),
                             QHostAddress(from.toIPv4Address()), request.port("port")};
    QCborMap reply{{QStringLiteral("manager"), m_identifier}};
    if (remote.port == 0 || remote.identifier == m_identifier) {
        reply.insert(QStringLiteral("status"), QStringLiteral("refused"));
    } else if (!m_password.isEmpty() && request.text("password", kMaxText) != m_password) {
        reply.insert(QStringLiteral("status"), QStringLiteral("password"));
    } else {
        remember(remote);
        reply.insert(QStringLiteral("status"), QStringLiteral("ok"));
    }
    return WireMessage(MessageKind::PairReply, reply);
}

WireMessage TetheringManager::answerProfiles(const WireMessage &request)
{
    if (!isPaired(request.text("manager", kMaxIdentifier)))
        return ack(false, QStringLiteral("not paired"));
    QCborArray profiles;
    for (const TetheringAppProfile *profile : std::as_const(m_profiles))
        if (profile->enabled())
            profiles.append(QCborMap{{QStringLiteral("id"), profile->identifier()},
                                     {QStringLiteral("text"), profile->text().left(kMaxText)}});
    return WireMessage(MessageKind::ProfilesReply,
                       QCborMap{{QStringLiteral("manager"), m_identifier}, {QStringLiteral("profiles"), profiles}});
}

TetheringAppProfile *TetheringManager::localProfile(const QString &identifier) const
{
    for (TetheringAppProfile *profile : m_profiles)
        if (profile->enabled() && profile->identifier() == identifier)
            return profile;
    return nullptr;
}

WireMessage TetheringManager::answerConnect(const WireMessage &request)
{
    if (!isPaired(request.text("manager", kMaxIdentifier)))
        return ack(false, QStringLiteral("not paired"));
    if (!localProfile(request.text("profile", kMaxIdentifier)))
        return ack(false, QStringLiteral("no such profile"));
    return ack(true);
}

WireMessage TetheringManager::answerResource(const WireMessage &request)
{
    if (!isPaired(request.text("manager", kMaxIdentifier)))
        return ack(false, QStringLiteral("not paired"));
    TetheringAppProfile *profile = localProfile(request.text("profile", kMaxIdentifier));
    const QCborValue data = request.body().value(QStringLiteral("data"));
    if (!profile || !request.hasText("hint", kMaxHint) || !data.isByteArray()
        || data.toByteArray().size() > WireMessage::kStreamLimit)
        return ack(false, QStringLiteral("refused"));
    profile->deliver(Resource{request.text("hint", kMaxHint), data.toByteArray()});
    return ack(true);
}

WireMessage TetheringManager::answerShutdown(const WireMessage &request)
{
    const QString remote = request.text("manager", kMaxIdentifier);
    if (!m_known.contains(remote))
        return ack(false);
    forget(remote);
    callHandler(m_onRemoteManagerShutdown, remote);
    return ack(true);
}

} // namespace platform::tethering
