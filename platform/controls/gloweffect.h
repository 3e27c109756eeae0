// A coloured glow around a container that shows while the mouse is over it.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QGraphicsDropShadowEffect;
class QWidget;

namespace platform::controls {

class GlowEffect : public QObject
{
    Q_OBJECT

public:
    // Owned by `target`. Softness from 0 (a hard edge) to 1; opacity from 0 to 1.
    GlowEffect(QWidget *target, QColor colour, float softness, float opacity);

    bool isActive() const;

    // The settings it was made with, as the glow draws them (none once the target has dropped it).
    QColor colour() const;
    float softness() const;
    float opacity() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QGraphicsDropShadowEffect> m_shadow;
};

} // namespace platform::controls
