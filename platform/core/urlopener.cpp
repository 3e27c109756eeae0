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
UrlOpener *g_installed = nullptr;

} // namespace

UrlOpener &UrlOpener::current()
{
    return g_installed ? *g_installed : g_desktopBrowser;
}

void UrlOpener::install(UrlOpener *opener)
{
    g_installed = opener;
}

} // namespace platform::core
