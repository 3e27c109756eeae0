// Stand-ins for the file dialog, the message box and the browser that record what the windows
// ask of them, so tests run without a person or a browser.
#pragma once

#include "platform/core/filedialog.h"
#include "platform/core/messagebox.h"
#include "platform/core/urlopener.h"

#include <QList>
#include <QUrl>
#include <functional>

class RecordingFileDialog : public platform::core::FileDialog
{
public:
    std::optional<QStringList> choose(const QString &title, const QString &filter, int filterIndex,
                                      bool multiSelect) override;

    // What the next choose() answers: the chosen paths, or nothing for a cancel.
    std::optional<QStringList> answer;
    QString title;
    QString filter;
    int filterIndex = 0;
    bool multiSelect = false;
    int shown = 0;
};

class RecordingMessageBox : public platform::core::MessageBox
{
public:
    void inform(const QString &text) override
    {
        messages.append(text);
        if (whileShown)
            whileShown();
    }
    QStringList messages;
    // Runs while a message is up, as the event loop of a real message box would.
    std::function<void()> whileShown;
};

class RecordingUrlOpener : public platform::core::UrlOpener
{
public:
    void open(const QUrl &url) override { opened.append(url); }
    QList<QUrl> opened;
};
