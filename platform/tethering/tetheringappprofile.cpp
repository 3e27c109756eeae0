/*
 * An application profile registers with its manager when made, unregisters when destroyed, and
 * tells the manager whenever its text or its enabled state changes. connect() and sendStream()
 * build a request and wait on the manager's exchange() for the peer's answer. m_connected holds
 * the remote profiles that acked a Connect, and sendStream() requires one of them. m_unanswered
 * holds, for kUnansweredRetryMs, the profiles whose Connect timed out.
 */
#include "platform/tethering/tetheringappprofile.h"

#include "platform/core/platformerror.h"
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

void TetheringAppProfile::setText(const QString &text)
{
    m_text = text;
    m_manager->profilesChanged();
}

void TetheringAppProfile::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Disabling forgets both the connections and the profiles that did not answer.
    if (!enabled)
        forgetAllConnections();
    m_manager->profilesChanged();
}

bool TetheringAppProfile::connect(const ProfileInfo &remote)
{
    // This runs before the connected check, so an already connected profile still goes through it.
    m_manager->checkReachable(remote.address);
    if (isConnected(remote))
        return true;
    // Expired entries are dropped first. A profile that timed out at t fails with the same reason
    // and sends nothing until t + 30 s.
    m_unanswered.removeIf([](const Unanswered &unanswered) { return unanswered.until.hasExpired(); });
    for (const Unanswered &unanswered : std::as_const(m_unanswered))
        if (isSameProfile(unanswered.profile, remote))
            throw core::PlatformError(unanswered.reason);

    WireMessage request(MessageKind::Connect);
    request.setText("manager", m_manager->identifier()).setText("profile", remote.identifier);
    const int bound = m_manager->connectTimeoutMs();
    // The same bound serves as both of the request's time-outs.
    const RequestResult result = m_manager->exchange(remote, request, {bound, bound});
    if (!result.answer) {
        const QString reason = QStringLiteral("Can't connect to profile %1: %2").arg(remote.identifier, result.error);
        // Only time-outs are remembered; a refusal or an unreachable peer can be tried again at
        // once.
        if (result.timedOut)
            m_unanswered.append({remote, QDeadlineTimer(kUnansweredRetryMs), reason});
        throw core::PlatformError(reason);
    }
    if (result.answer->kind() != MessageKind::Ack || !result.answer->flag("ok"))
        throw core::PlatformError(QStringLiteral("Profile %1 refused the connection: %2")
                                      .arg(remote.identifier, result.answer->text("error")));
    // Recorded only after an ok ack.
    m_connected.append(remote);
    return true;
}

bool TetheringAppProfile::isConnected(const ProfileInfo &remote) const
{
    return std::any_of(m_connected.cbegin(), m_connected.cend(),
                       [&](const ProfileInfo &connected) { return isSameProfile(connected, remote); });
}

bool TetheringAppProfile::sendStream(const ProfileInfo &remote, const QString &description, const QByteArray &stream)
{
    // The profile must still be one the manager knows and be connected; the size is checked before
    // reachability.
    const auto &known = m_manager->remoteProfiles();
    const bool found = std::any_of(known.begin(), known.end(),
                                   [&](const ProfileInfo &profile) { return isSameProfile(profile, remote); });
    if (!found)
        throw core::PlatformError(QStringLiteral("Can't find profile %1").arg(remote.identifier));
    if (!isConnected(remote))
        throw core::PlatformError(QStringLiteral("Profile %1 is not connected").arg(remote.identifier));
    if (stream.size() > WireMessage::kStreamLimit)
        throw core::PlatformError(QStringLiteral("The stream is larger than %1 bytes").arg(WireMessage::kStreamLimit));
    m_manager->checkReachable(remote.address);

    WireMessage request(MessageKind::Resource);
    request.setText("manager", m_manager->identifier())
        .setText("profile", remote.identifier)
        .setText("hint", description)
        .setPayload(stream);
    const RequestResult result =
        m_manager->exchange(remote, request, {m_manager->connectTimeoutMs(), m_manager->transferTimeoutMs()});
    // A transfer that breaks off is reported by the result alone.
    if (!result.answer) {
        // Failures of the transfer are kept for lastSendError() rather than raised.
        m_lastSendError = result.error;
        return false;
    }
    if (result.answer->kind() != MessageKind::Ack || !result.answer->flag("ok")) {
        m_lastSendError = QStringLiteral("the receiver refused it (%1)").arg(result.answer->text("error"));
        return false;
    }
    // Cleared on success, so lastSendError() describes only the latest send.
    m_lastSendError.clear();
    return true;
}

bool TetheringAppProfile::deliver(const Resource &resource)
{
    return callHandler(m_onResourceReceived, resource);
}

void TetheringAppProfile::forgetManager(const ManagerInfo &manager)
{
    // Only the profiles of that manager at that address are forgotten; the same identifier held
    // elsewhere stays connected.
    m_connected.removeIf([&](const ProfileInfo &connected) { return isHeldBy(connected, manager); });
}

void TetheringAppProfile::forgetAllConnections()
{
    m_connected.clear();
    m_unanswered.clear();
}

} // namespace platform::tethering
