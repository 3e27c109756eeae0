// The send dialog: finds the other running copies on the LAN and sends them the centre picture.
#pragma once

#include "platform/controls/cornerbutton.h"
#include "platform/core/form.h"
#include "platform/tethering/profileinfo.h"

#include <QComboBox>
#include <QLabel>
#include <QList>

class TSetSend1 : public platform::core::Form
{
    Q_OBJECT
public:
    TSetSend1();

    platform::controls::CornerButton *SendPictBtn = nullptr;
    platform::controls::CornerButton *FindNetBtn = nullptr;
    QComboBox *CMBUSERS = nullptr;
    QLabel *Label1 = nullptr;

    void FormShow(QObject *Sender);
    void FindNetBtnClick(QObject *Sender);
    void SendPictBtnClick(QObject *Sender);

    // The peer list: each entry of CMBUSERS stands for the remote profile it was made from.
    void clearPeers();
    void addPeer(const platform::tethering::ProfileInfo &profile);
    // The remote profile that entry `index` stands for; raises "Argument out of range" outside.
    const platform::tethering::ProfileInfo &peerProfile(int index) const;

private:
    QList<platform::tethering::ProfileInfo> m_peerProfiles;
};

extern TSetSend1 *SetSend1;
