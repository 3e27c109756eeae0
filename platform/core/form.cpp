/*
 * Runs the window's life cycle. A close asks the close-query handler first, and if the close is
 * allowed it runs the close handler and signals the application when this is the main window. Key
 * presses reach the handler as a virtual-key code plus the typed character. Resizes place anchored
 * children from their recorded design geometry. Close, key and resize handlers go through
 * dispatchEvent; the create and show handlers do not, so their errors reach the caller.
 */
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
    // Stores the child's geometry and the window's width as they are now, so every later resize is
    // computed from these design values rather than from the current ones. Anchoring the same
    // child again replaces the record.
    m_anchored.insert(child, Anchored{child, child->geometry(), width(), edges});
}

void Form::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    // canClose starts true, so without a handler the window closes. If the handler raises an
    // error, that error is reported and canClose keeps whatever value it held.
    if (m_onCloseQuery)
        dispatchEvent([&] { m_onCloseQuery(canClose); });
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_onClose)
        dispatchEvent(m_onClose);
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
    QChar keyChar = keyCharOf(*event);
    dispatchEvent([&] { m_onKeyDown(key, keyChar, event->modifiers()); });
}

void Form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the width is handled. With Right alone, a child at x=300 in a 400-wide window moves to
    // x=400 when the window becomes 500 wide. With Left|Right it stays at x=300 and grows 100
    // wider. Entries whose child was deleted are dropped.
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
    // A key that types a character comes as that character alone: its Qt key number is the
    // character's code, which would pass "." (46) for the Delete key.
    if (!keyCharOf(event).isNull())
        return 0;
    // Letters and digits held with Ctrl or Alt type nothing; they keep their virtual-key codes,
    // which are their upper-case characters.
    if ((event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) ||
        (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9))
        return quint16(event.key());
    return 0;
}

QChar keyCharOf(const QKeyEvent &event)
{
    // Chords with Ctrl, Alt or Meta type nothing, so Ctrl+C comes to the handler as code 'C' with
    // a null character.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint() ? text.at(0) : QChar();
}

} // namespace platform::core
