// One recording stand-in for each seam (the error report, the file dialog, the message box, the
// web browser and modal windows): they note what the windows ask of them, so tests run without
// a person or a browser.
#pragma once

#include "platform/core/errorreport.h"
#include "platform/core/filedialog.h"
#include "platform/core/form.h"
#include "platform/core/messagebox.h"
#include "platform/core/modalshow.h"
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

class RecordingErrorReport : public platform::core::ErrorReport
{
public:
    void report(const QString &message) override { messages.append(message); }
    QStringList messages;
};

// A modal visit without a local event loop: the window is shown, the test's script runs, and
// whatever the script left open is closed by its close box, unless the test leaves it open.
class ScriptedModalShow : public platform::core::ModalShow
{
public:
    void showModal(platform::core::Form &form) override
    {
        ++visits;
        form.showForm();
        if (script)
            script();
        if (!leaveOpen && form.isVisible())
            form.close();
    }
    std::function<void()> script;
    bool leaveOpen = false;
    int visits = 0;
};

// A recorder that is installed for as long as it lives.
template <typename Recorder> class Installed final : public Recorder
{
public:
    Installed() { Recorder::install(this); }
    ~Installed() override { Recorder::install(nullptr); }
};
