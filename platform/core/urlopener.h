// Hands web addresses to the desktop's default browser, or to whatever a test has installed.
#pragma once

#include "platform/core/seam.h"

#include <QUrl>

namespace platform::core {

class UrlOpener : public Seam<UrlOpener>
{
public:
    virtual ~UrlOpener() = default;
    // Passes `url` on whole; a browser that is missing or fails is not reported.
    virtual void open(const QUrl &url) = 0;

    // The desktop's own; current() gives it unless a test has installed another.
    static UrlOpener &desktop();
};

} // namespace platform::core
