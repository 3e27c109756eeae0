#include "platform/controls/memo.h"

#include "platform/core/errorreport.h"

#include <QMouseEvent>
#include <algorithm>

namespace platform::controls {

Memo::Memo(QWidget *parent) : QTextEdit(parent), m_basePointSize(font().pointSizeF())
{
    if (m_basePointSize <= 0)
        m_basePointSize = 10;
}

void Memo::setScaleX(float x)
{
    m_scaleX = x;
    applyScale();
}

void Memo::setScaleY(float y)
{
    m_scaleY = y;
    applyScale();
}

void Memo::applyScale()
{
    // The font's size follows Y and its stretch the ratio of X to Y, so the text grows as a
    // scaled drawing would, while staying editable text that wraps to the window.
    QFont scaled = font();
    scaled.setPointSizeF(std::max(1.0, m_basePointSize * double(m_scaleY)));
    const float ratio = m_scaleY > 0 ? m_scaleX / m_scaleY : 1.0f;
    scaled.setStretch(std::clamp(int(std::lround(ratio * 100.0f)), 1, 4000));
    setFont(scaled);
}

void Memo::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QTextEdit::mousePressEvent(event);
}

void Memo::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && m_onClick)
        platform::core::dispatchEvent(m_onClick);
}

} // namespace platform::controls
