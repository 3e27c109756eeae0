// An editable multi-line text that can be scaled in X and Y and reports clicks to a window handler.
#pragma once

#include <QTextEdit>
#include <functional>

namespace platform::controls {

class Memo : public QTextEdit
{
    Q_OBJECT
public:
    explicit Memo(QWidget *parent = nullptr);

    // 1 is the text at its own size; the text is drawn scaled by these factors.
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    void setScaleX(float x);
    void setScaleY(float y);

    // Runs when the mouse is pressed and released over the text.
    void setOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyScale();

    float m_scaleX = 1;
    float m_scaleY = 1;
    qreal m_basePointSize = 0;
    bool m_pressed = false;
    std::function<void()> m_onClick;
};

} // namespace platform::controls
