// The Internet picture browser: a list of picture URLs, a download preview and Select.
#pragma once

#include "platform/core/form.h"

class TGetUrl1 : public platform::core::Form
{
    Q_OBJECT
public:
    TGetUrl1();
};

extern TGetUrl1 *GetUrl1;
