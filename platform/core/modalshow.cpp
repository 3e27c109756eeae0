#include "platform/core/modalshow.h"

#include "platform/core/form.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace platform::core {

namespace {

// Ends the local loop when the window is closed or goes away. Minimising also sends a hide event,
// but the window stays visible then and the visit goes on.
class HideWatch final : public QObject
{
public:
    HideWatch(QWidget *window, QEventLoop *loop) : m_window(window), m_loop(loop) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Destroy || (event->type() == QEvent::Hide && !m_window->isVisible()))
            m_loop->quit();
        return false;
    }

private:
    QWidget *m_window;
    QEventLoop *m_loop;
};

class DesktopModalShow final : public ModalShow
{
public:
    void showModal(Form &form) override
    {
        if (form.isVisible())
            return;
        form.setWindowModality(Qt::ApplicationModal);
        try {
            form.showForm();
        } catch (...) {
            form.hide();
            throw;
        }
        QPointer<Form> alive(&form);
        QEventLoop loop;
        HideWatch watch(&form, &loop);
        if (form.isVisible())
            loop.exec(QEventLoop::DialogExec);
        if (alive)
            alive->removeEventFilter(&watch);
    }
};

DesktopModalShow g_desktopModalShow;

} // namespace

ModalShow &ModalShow::desktop()
{
    return g_desktopModalShow;
}

} // namespace platform::core
