/*
 * Turns and moves the show window's Layer3D3 by fixed steps on button clicks, and sizes that
 * layer's third child shape from three track bars. Each button handler reads the layer's current
 * angle or position and writes it back shifted by one step, so repeated clicks add up.
 */
#include "tools/control1.h"

#include "show/glintwave1.h"

namespace {

// This is the angle change per rotate click: ROTATEUP takes an X angle of 10 to 8, and ROTATEDOWN
// takes it back to 10.
constexpr float kTurnStep = 2;
constexpr float kMoveStep = 1;

// This returns a reference each call, so Glintwave1 must exist before any handler here runs.
platform::scene::Layer3D &centre()
{
    return Glintwave1->Layer3D3;
}

} // namespace

void TControl1::ROTATEUPClick(QObject *)
{
    centre().setRotationAngleX(centre().rotationAngle().x() - kTurnStep);
}

void TControl1::ROTATEDOWNClick(QObject *)
{
    centre().setRotationAngleX(centre().rotationAngle().x() + kTurnStep);
}

void TControl1::ROTATELEFTClick(QObject *)
{
    centre().setRotationAngleY(centre().rotationAngle().y() + kTurnStep);
}

void TControl1::ROTATERIGHTClick(QObject *)
{
    centre().setRotationAngleY(centre().rotationAngle().y() - kTurnStep);
}

void TControl1::SBUpClick(QObject *)
{
    centre().setPositionY(centre().position().y() - kMoveStep);
}

void TControl1::SBDownClick(QObject *)
{
    centre().setPositionY(centre().position().y() + kMoveStep);
}

void TControl1::SBLeftClick(QObject *)
{
    centre().setPositionX(centre().position().x() - kMoveStep);
}

void TControl1::SBRightClick(QObject *)
{
    centre().setPositionX(centre().position().x() + kMoveStep);
}

void TControl1::TrackBar1Change(QObject *)
{
    TGlintwave1 &show = *Glintwave1;
    // Set while the show window itself writes the bars: those writes must not size again.
    if (show.SKIP_FLG)
        return;
    // child(2) is the third child, so with fewer children there is no shape to size.
    if (show.Layer3D3.childrenCount() < 3)
        return;
    // The centre shape follows the layer's style object and the centre animation.
    if (const TGlintwave1::ShapeEntry *centre = show.shapeEntryOf(show.Layer3D3.child(2))) {
        centre->shape->setDepth(TrackBar1->value());
        centre->shape->setHeight(TrackBar2->value());
        centre->shape->setWidth(TrackBar3->value());
    }
    // The sizes are kept even when no shape entry matches the child.
    show.HLDDEPTH = TrackBar1->value();
    show.HLDHEIGHT = TrackBar2->value();
    show.HLDWIDTH = TrackBar3->value();
}
