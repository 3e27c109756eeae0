#include "browser/geturl1.h"

#include "platform/controls/stylebook.h"

TGetUrl1 *GetUrl1 = nullptr;

TGetUrl1::TGetUrl1()
{
    setWindowTitle(QStringLiteral("Get Photos on the Internet"));
    setClientSize(584, 441);
    platform::controls::StyleBook::apply(this);
}
