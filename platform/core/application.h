// The application object: windows registered in order, created in that order when the program
// runs (each create handler before the next window exists), the first one the main window.
#pragma once

#include "platform/core/form.h"

#include <QApplication>
#include <functional>
#include <vector>

namespace platform::core {

class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    ~Application() override;

    static Application *instance() { return static_cast<Application *>(QCoreApplication::instance()); }

    // Registers a window class and the global instance variable that will hold it. Creates
    // nothing yet.
    template <typename F> void createForm(F **instance)
    {
        m_registrations.push_back({[instance] {
                                       auto *form = new F;
                                       *instance = form;
                                       return static_cast<Form *>(form);
                                   },
                                   [instance] { *instance = nullptr; }});
    }

    // Creates the registered windows, shows the main window and runs the event loop. Returns
    // 0 when the main window closes, 1 after an error that escaped start-up.
    int run();

    // The steps of run(), for tests that drive start-up without an event loop.
    void createForms();
    void showMainForm();
    // Deletes the windows (last first) and clears their instance variables.
    void destroyForms();

    Form *mainForm() const { return m_forms.empty() ? nullptr : m_forms.front(); }
    const std::vector<Form *> &forms() const { return m_forms; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    struct Registration
    {
        std::function<Form *()> create;
        std::function<void()> clear;
    };

    std::vector<Registration> m_registrations;
    std::vector<Form *> m_forms;
};

} // namespace platform::core
