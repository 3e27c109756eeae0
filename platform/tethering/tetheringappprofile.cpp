#include "platform/tethering/tetheringappprofile.h"

#include "platform/core/platformerror.h"
#include "platform/tethering/blockingrequest.h"
#include "platform/tethering/handlercall.h"
#include "platform/tethering/tetheringmanager.h"

#include <QUuid>

namespace platform::tethering {

TetheringAppProfile::TetheringAppProfile(TetheringManager *manager)
    : m_manager(manager), m_identifier(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_manager->registerProfile(this);
}

TetheringAppProfile::~TetheringAppProfile()
{
    m_manager->unregisterProfile(this);
}

void TetheringAppProfile::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_connected.clear();
}

bool TetheringAppProfile::connect(const ProfileInfo &remote)
{
    m_manager->checkReachable(remote.address);
    const QCborMap body{{QStringLiteral("manager"), m_manager->identifier()},
                        {QStringLiteral("profile"), remote.identifier}};
    const WireMessage answer = BlockingRequest(m_manager->connectTimeoutMs(), m_manager->transferTimeoutMs())
                                   .exchange(remote.address, remote.port, WireMessage(MessageKind::Connect, body));
    if (answer.kind() != MessageKind::Ack || !answer.body().value(QStringLiteral("ok")).toBool())
        throw core::PlatformError(QStringLiteral("Profile %1 refused the connection: %2")
                                      .arg(remote.identifier, answer.text("error")));
    m_connected.insert(remote.identifier, remote.managerIdentifier);
    return true;
}

bool TetheringAppProfile::sendStream(const ProfileInfo &remote, const QString &description, const QByteArray &stream)
{
    const auto &known = m_manager->remoteProfiles();
    const bool found = std::any_of(known.begin(), known.end(),
                                   [&](const ProfileInfo &profile) { return profile.identifier == remote.identifier; });
    if (!found)
        throw core::PlatformError(QStringLiteral("Can't find profile %1").arg(remote.identifier));
    if (!isConnected(remote.identifier))
        throw core::PlatformError(QStringLiteral("Profile %1 is not connected").arg(remote.identifier));
    if (stream.size() > WireMessage::kStreamLimit)
        throw core::PlatformError(QStringLiteral("The stream is larger than %1 bytes").arg(WireMessage::kStreamLimit));
    m_manager->checkReachable(remote.address);
    const QCborMap body{{QStringLiteral("manager"), m_manager->identifier()},
                        {QStringLiteral("profile"), remote.identifier},
                        {QStringLiteral("hint"), description},
                        {QStringLiteral("data"), stream}};
    try {
        const WireMessage answer = BlockingRequest(m_manager->connectTimeoutMs(), m_manager->transferTimeoutMs())
                                       .exchange(remote.address, remote.port, WireMessage(MessageKind::Resource, body));
        return answer.kind() == MessageKind::Ack && answer.body().value(QStringLiteral("ok")).toBool();
    } catch (const core::PlatformError &) {
        // A transfer that breaks off is reported by the result alone.
        return false;
    }
}

void TetheringAppProfile::deliver(const Resource &resource)
{
    callHandler(m_onResourceReceived, resource);
}

void TetheringAppProfile::forgetManager(const QString &managerIdentifier)
{
    m_connected.removeIf([&](const auto &entry) { return entry.value() == managerIdentifier; });
}

} // namespace platform::tethering
