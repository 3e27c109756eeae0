// Hands web addresses to the desktop's default browser, or to whatever a test has installed.
#pragma once

#include <QUrl>

namespace platform::core {

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // Passes `url` on whole; a browser that is missing or fails is not reported.
    virtual void open(const QUrl &url) = 0;

    // The opener in use; the desktop's default browser unless a test has installed its own.
    static UrlOpener &current();
    // Installs `opener` (not owned); nullptr goes back to the desktop's browser.
    static void install(UrlOpener *opener);
};

} // namespace platform::core
