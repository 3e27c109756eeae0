#include "platform/core/application.h"

#include "platform/core/errorreport.h"
#include "platform/core/workerpool.h"

#include <QDebug>

namespace platform::core {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // Only the main window ends the program; the others are hidden when closed.
    setQuitOnLastWindowClosed(false);
}

Application::~Application()
{
    destroyForms();
    // The picture pool outlives this object: no step of it may start, or hand its result over,
    // while the object is torn down. The windows' own pools (downloads) went with them.
    WorkerPool::pictures().close();
}

void Application::createForms()
{
    for (const Registration &registration : m_registrations) {
        Form *form = registration.create();
        m_forms.push_back(form);
        form->runCreate();
    }
}

void Application::showMainForm()
{
    Form *main = mainForm();
    if (!main)
        return;
    if (!main->isMainForm()) {
        main->setMainForm(true);
        connect(main, &Form::mainFormClosed, this, [] { QCoreApplication::exit(0); });
    }
    main->showForm();
}

void Application::destroyForms()
{
    while (!m_forms.empty()) {
        delete m_forms.back();
        m_forms.pop_back();
        m_registrations[m_forms.size()].clear();
    }
}

int Application::run()
{
    try {
        createForms();
        showMainForm();
    } catch (...) {
        // The last resort: show the error and end with status 1.
        try {
            std::rethrow_exception(std::current_exception());
        } catch (const std::exception &e) {
            qCritical().noquote() << "Glint Wave could not start:" << e.what();
        } catch (...) {
            qCritical() << "Glint Wave could not start: unknown error";
        }
        reportException(std::current_exception());
        return 1;
    }
    return exec();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // A backstop: handlers reached through dispatchEvent report their own errors; whatever
    // else escapes an event still reaches the default error report instead of ending the run.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

} // namespace platform::core
