// The send dialog: finds the other running copies on the LAN and sends them the centre picture.
#pragma once

#include "platform/core/form.h"

class TSetSend1 : public platform::core::Form
{
    Q_OBJECT
public:
    TSetSend1();
};

extern TSetSend1 *SetSend1;
