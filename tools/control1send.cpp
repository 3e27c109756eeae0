/*
 * Opens the SetSend1 window modally when the Send button is clicked.
 */
#include "tools/control1.h"

#include "exchange/setsend1.h"
#include "platform/core/modalshow.h"

void TControl1::SendBtnClick(QObject *)
{
    platform::core::ModalShow::current().showModal(*SetSend1);
}
