/*
 * Builds the send dialog in code and forwards its events to the main window: Connect runs
 * FindList, Send runs SendPicture, and showing the dialog starts encoding the centre picture. The
 * peer list is held twice, as the CMBUSERS entries and as m_peerProfiles, and clearPeers and
 * addPeer always change both together, so entry i stands for the profile that peerProfile(i)
 * returns.
 */
#include "exchange/setsend1.h"

#include "platform/controls/stylebook.h"
#include "platform/core/errorreport.h"
#include "platform/core/platformerror.h"
#include "show/glintwave1.h"

#include <QAbstractItemView>
#include <QLineEdit>

// Starts null; the main window's handlers dereference it, so it must point at the dialog before
// they run.
TSetSend1 *SetSend1 = nullptr;

TSetSend1::TSetSend1()
{
    setWindowTitle(QStringLiteral("Glint Wave Network and Options Settings"));
    // CustomizeWindowHint drops the default window buttons, which leaves only the title and the
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setClientSize(355, 74);
    setFixedSize(355, 74);
    platform::controls::StyleBook::applyWithGradient(this, 0xFF000000, 0xFFFFFFFF);

    SendPictBtn = new platform::controls::CornerButton(QStringLiteral("Send"), this);
    SendPictBtn->setObjectName(QStringLiteral("SendPictBtn"));
    SendPictBtn->setGeometry(272, 20, 70, 22);

    FindNetBtn = new platform::controls::CornerButton(QStringLiteral("Connect"), this);
    FindNetBtn->setObjectName(QStringLiteral("FindNetBtn"));
    FindNetBtn->setGeometry(16, 20, 70, 22);

    CMBUSERS = new QComboBox(this);
    CMBUSERS->setObjectName(QStringLiteral("CMBUSERS"));
    CMBUSERS->setEditable(true);
    // Entries come only from discovery: a typed name would stand for no peer.
    CMBUSERS->lineEdit()->setReadOnly(true);
    CMBUSERS->setGeometry(92, 20, 173, 22);
    platform::controls::StyleBook::setItemHeight(CMBUSERS, 19);
    CMBUSERS->setCurrentIndex(-1);

    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    // A 24-pixel strip along the bottom edge: y = 74 - 24 = 50, across the full width.
    Label1->setGeometry(0, 74 - 24, 355, 24);

    setTabOrder(SendPictBtn, FindNetBtn);
    setTabOrder(FindNetBtn, CMBUSERS);

    setOnShow([this] { FormShow(nullptr); });
    FindNetBtn->setOnClick([this] { FindNetBtnClick(nullptr); });
    SendPictBtn->setOnClick([this] { SendPictBtnClick(nullptr); });
}

void TSetSend1::FormShow(QObject *)
{
    Label1->setText(Glintwave1->TetheringAppProfile1.text());
    // Encoded while the user picks a peer, so that Send does not wait for it.
    Glintwave1->prepareSendStream();
}

void TSetSend1::FindNetBtnClick(QObject *)
{
    Glintwave1->FindList();
}

void TSetSend1::SendPictBtnClick(QObject *)
{
    // A PlatformError from SendPicture skips close(), so the dialog stays open; an early return
    // for a missing photo still closes it.
    Glintwave1->SendPicture();
    close();
}

void TSetSend1::clearPeers()
{
    m_peerProfiles.clear();
    CMBUSERS->clear();
    CMBUSERS->setCurrentIndex(-1);
}

void TSetSend1::addPeer(const platform::tethering::ProfileInfo &profile)
{
    m_peerProfiles.append(profile);
    CMBUSERS->addItem(profile.text);
    // The list shows a selection only where the handlers make one.
    if (CMBUSERS->count() == 1)
        CMBUSERS->setCurrentIndex(-1);
}

const platform::tethering::ProfileInfo &TSetSend1::peerProfile(int index) const
{
    // An index of -1, which is what CMBUSERS reports when nothing is selected, raises here too.
    if (index < 0 || index >= m_peerProfiles.size())
        throw platform::core::PlatformError(QStringLiteral("Argument out of range"));
    return m_peerProfiles.at(index);
}
