/*
 * Supplies the desktop's UrlOpener: one file-local instance, returned by desktop(), that hands
 * each URL to QDesktopServices and ignores its result.
 */
#include "platform/core/urlopener.h"

#include <QDesktopServices>

namespace platform::core {

namespace {

class DesktopBrowser final : public UrlOpener
{
public:
    void open(const QUrl &url) override { QDesktopServices::openUrl(url); }
};

DesktopBrowser g_desktopBrowser;

} // namespace

UrlOpener &UrlOpener::desktop()
{
    return g_desktopBrowser;
}

} // namespace platform::core
