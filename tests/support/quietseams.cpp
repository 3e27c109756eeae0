#include "tests/support/quietseams.h"

#include <QDebug>
#include <QUrl>

namespace testsupport {

QuietSeams::QuietSeams()
{
    platform::core::ErrorReport::setFallback(&m_report);
    platform::core::MessageBox::setFallback(&m_messages);
    platform::core::FileDialog::setFallback(&m_dialog);
    platform::core::UrlOpener::setFallback(&m_browser);
}

QuietSeams::~QuietSeams()
{
    // Each fallback is reset to null, so no seam is left pointing at these members once they are
    // destroyed.
    platform::core::ErrorReport::setFallback(nullptr);
    platform::core::MessageBox::setFallback(nullptr);
    platform::core::FileDialog::setFallback(nullptr);
    platform::core::UrlOpener::setFallback(nullptr);
}

void QuietSeams::Report::report(const QString &message)
{
    qWarning().noquote() << "default error report:" << message;
}

void QuietSeams::Messages::inform(const QString &text)
{
    qWarning().noquote() << "message box:" << text;
}

std::optional<QStringList> QuietSeams::Dialog::choose(const QString &, const QString &, int, bool)
{
    return std::nullopt;
}

void QuietSeams::Browser::open(const QUrl &url)
{
    qWarning().noquote() << "web page not opened in a test:" << url.toString();
}

} // namespace testsupport
