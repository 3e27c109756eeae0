#include "exchange/setsend1.h"

#include "platform/controls/stylebook.h"

TSetSend1 *SetSend1 = nullptr;

TSetSend1::TSetSend1()
{
    setWindowTitle(QStringLiteral("Glint Wave Network and Options Settings"));
    platform::controls::StyleBook::apply(this);
}
