/*
 * Connects the tethering manager and the app profile to this window's handlers, and keeps the send
 * dialog's peer list in step with discovery. FindList clears the list, unpairs every paired
 * manager and starts a new discovery, and its end pairs each manager announcing kManagerText. The
 * end of a profile discovery and a remote shutdown both rebuild the list through RefreshList,
 * which also connects the app profile to each listed peer. The handlers use SetSend1 without a
 * null check, so the dialog must exist before any of them runs.
 */
#include "exchange/exchangesettings.h"
#include "exchange/setsend1.h"
#include "show/glintwave1.h"

using platform::tethering::InfoList;
using platform::tethering::ManagerInfo;
using platform::tethering::ProfileInfo;

namespace {

// This is both the text this manager announces and the text a remote manager needs in order to be
// paired, so every copy must use the same one.
const QString kManagerText = QStringLiteral("Glintwave");
const QString kPeerPrefix = QStringLiteral("GlintwaveApp1");

} // namespace

void TGlintwave1::bindExchange()
{
    TethMangr1.setText(kManagerText);
    TethMangr1.setOnEndManagersDiscovery(
        [this](const InfoList<ManagerInfo> &managers) { TethMangr1EndManagersDiscovery(nullptr, managers); });
    TethMangr1.setOnEndProfilesDiscovery(
        [this](const InfoList<ProfileInfo> &profiles) { TethMangr1EndProfilesDiscovery(nullptr, profiles); });
    TethMangr1.setOnRemoteManagerShutdown(
        [this](const QString &identifier) { TethMangr1RemoteManagerShutdown(nullptr, identifier); });
    TethMangr1.setOnRequestManagerPassword([this](const QString &remote, QString &password) {
        TethMangr1RequestManagerPassword(nullptr, remote, password);
    });
    TetheringAppProfile1.setOnResourceReceived([this](const platform::tethering::Resource &resource) {
        TetheringAppProfile1ResourceReceived(nullptr, resource);
    });
}

void TGlintwave1::SwitchTetheringOn()
{
    TethMangr1.setEnabled(true);
    TetheringAppProfile1.setEnabled(true);
}

void TGlintwave1::SwitchTetheringOff()
{
    TetheringAppProfile1.setEnabled(false);
    TethMangr1.setEnabled(false);
}

void TGlintwave1::FindList()
{
    SetSend1->clearPeers();
    SetSend1->SendPictBtn->setEnabled(false);
    // Each unpairing removes its entry, so the walk goes from the last one down.
    for (int i = TethMangr1.pairedManagers().count() - 1; i >= 0; --i) {
        // Taken as a copy, since unpairing removes the entry it came from.
        const ManagerInfo paired = TethMangr1.pairedManagers().at(i);
        TethMangr1.unPairManager(paired);
    }
    TethMangr1.discoverManagers(QString());
}

void TGlintwave1::TethMangr1EndManagersDiscovery(QObject *, const InfoList<ManagerInfo> &ARemoteManagers)
{
    for (const ManagerInfo &manager : ARemoteManagers)
        if (manager.text == kManagerText)
            TethMangr1.pairManager(manager);
    // Send is enabled when any manager answered, whether or not its text matched.
    if (!ARemoteManagers.isEmpty())
        SetSend1->SendPictBtn->setEnabled(true);
}

void TGlintwave1::TethMangr1EndProfilesDiscovery(QObject *, const InfoList<ProfileInfo> &)
{
    RefreshList();
}

void TGlintwave1::TethMangr1RemoteManagerShutdown(QObject *, const QString &)
{
    RefreshList();
}

void TGlintwave1::RefreshList()
{
    SetSend1->clearPeers();
    SetSend1->SendPictBtn->setEnabled(false);
    // A prefix match: "GlintwaveApp1 Hall" is listed, while "GlintwaveApp" is not.
    for (const ProfileInfo &profile : TethMangr1.remoteProfiles())
        if (profile.text.left(kPeerPrefix.size()) == kPeerPrefix)
            SetSend1->addPeer(profile);
    if (SetSend1->CMBUSERS->count() == 0)
        return;
    SetSend1->CMBUSERS->setCurrentIndex(0);
    // Connects to every listed peer, not only to the selected one.
    for (int i = 0; i < SetSend1->CMBUSERS->count(); ++i)
        TetheringAppProfile1.connect(SetSend1->peerProfile(i));
    SetSend1->SendPictBtn->setEnabled(true);
}

void TGlintwave1::TethMangr1RequestManagerPassword(QObject *, const QString &, QString &Password)
{
    Password = ExchangeSettings::pairingPassword();
}
