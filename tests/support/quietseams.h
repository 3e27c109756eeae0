// Stand-ins that whole-program tests put behind every user-facing step: errors and messages go
// to the test log, the file dialog cancels and no web page is opened.
#pragma once

#include "platform/core/errorreport.h"
#include "platform/core/filedialog.h"
#include "platform/core/messagebox.h"
#include "platform/core/urlopener.h"

namespace testsupport {

class QuietSeams
{
public:
    QuietSeams();
    ~QuietSeams();

private:
    struct Report final : platform::core::ErrorReport
    {
        void report(const QString &message) override;
    } m_report;
    struct Messages final : platform::core::MessageBox
    {
        void inform(const QString &text) override;
    } m_messages;
    struct Dialog final : platform::core::FileDialog
    {
        std::optional<QStringList> choose(const QString &title, const QString &filter, int filterIndex,
                                          bool multiSelect) override;
    } m_dialog;
    struct Browser final : platform::core::UrlOpener
    {
        void open(const QUrl &url) override;
    } m_browser;
};

} // namespace testsupport
