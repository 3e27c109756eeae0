#include "platform/core/form.h"

#include "platform/core/errorreport.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>

namespace platform::core {

Form::Form(QWidget *parent) : QWidget(parent, Qt::Window) {}

void Form::showForm()
{
    if (isVisible()) {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        return;
    }
    show();
    if (m_onShow)
        m_onShow();
}

void Form::runCreate()
{
    if (m_onCreate)
        m_onCreate();
}

void Form::setClientSize(int width, int height)
{
    resize(width, height);
}

void Form::anchor(QWidget *child, Qt::Edges edges)
{
    m_anchored.insert(child, Anchored{child, child->geometry(), width(), edges});
}

void Form::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    if (m_onCloseQuery)
        dispatchEvent([&] { m_onCloseQuery(canClose); });
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_main)
        Q_EMIT mainFormClosed();
}

void Form::keyPressEvent(QKeyEvent *event)
{
    if (!m_onKeyDown) {
        QWidget::keyPressEvent(event);
        return;
    }
    quint16 key = keyCodeOf(*event);
    QChar keyChar = event->text().isEmpty() ? QChar() : event->text().at(0);
    dispatchEvent([&] { m_onKeyDown(key, keyChar, event->modifiers()); });
}

void Form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (auto it = m_anchored.begin(); it != m_anchored.end();) {
        const Anchored &a = it.value();
        if (!a.child) {
            it = m_anchored.erase(it);
            continue;
        }
        if (a.edges.testFlag(Qt::RightEdge)) {
            const int grow = width() - a.designWidth;
            QRect g = a.designGeometry;
            if (a.edges.testFlag(Qt::LeftEdge))
                g.setWidth(g.width() + grow);
            else
                g.moveLeft(g.left() + grow);
            a.child->setGeometry(g);
        }
        ++it;
    }
    if (m_onResize)
        dispatchEvent(m_onResize);
}

quint16 keyCodeOf(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Escape: return vkEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vkReturn;
    case Qt::Key_Tab: return vkTab;
    case Qt::Key_Backspace: return vkBack;
    case Qt::Key_Delete: return vkDelete;
    case Qt::Key_Left: return vkLeft;
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Right: return vkRight;
    case Qt::Key_Down: return vkDown;
    default: break;
    }
    if (event.key() >= Qt::Key_Space && event.key() <= Qt::Key_AsciiTilde)
        return quint16(event.key());
    return 0;
}

} // namespace platform::core
