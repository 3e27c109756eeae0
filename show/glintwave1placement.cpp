/*
 * Moves the show's shapes between their row on the scene and one centre spot. ReSetParents puts
 * every entry of m_shapes back on Form3D at unit size, at its rowX and kRowY, with tag 0. It then
 * repaints them and enables FloatAnimation1. placeInCentre, reached through each shape's
 * double-click handler, first resets the row. It then moves the chosen shape to Layer3D3 at the
 * held sizes with tag 1, mirrors those sizes on the Tools window's track bars, and records the
 * shape's number in SHAPE_FLG.
 */
#include "show/glintwave1.h"

#include "tools/control1.h"

namespace {

constexpr float kCentreZ = 2.5f;

} // namespace

void TGlintwave1::ReSetParents()
{
    for (const ShapeEntry &entry : m_shapes) {
        platform::scene::Shape &shape = *entry.shape;
        shape.setParent(&Form3D);
        shape.setDepth(1);
        shape.setHeight(1);
        shape.setWidth(1);
        shape.setPositionX(entry.rowX);
        shape.setPositionY(kRowY);
        shape.setPositionZ(0);
        shape.setTag(0);
    }
    for (const ShapeEntry &entry : m_shapes)
        entry.shape->repaint();
    FloatAnimation1.setEnabled(true);
}

const TGlintwave1::ShapeEntry *TGlintwave1::shapeNumbered(int shapeNumber) const
{
    for (const ShapeEntry &entry : m_shapes)
        if (entry.number == shapeNumber)
            return &entry;
    return nullptr;
}

const TGlintwave1::ShapeEntry *TGlintwave1::shapeEntryOf(const platform::scene::SceneNode *node) const
{
    for (const ShapeEntry &entry : m_shapes)
        if (entry.shape == node)
            return &entry;
    return nullptr;
}

void TGlintwave1::placeInCentre(platform::scene::Shape &shape)
{
    // Resetting first leaves at most one shape with tag 1 and Layer3D3 as parent.
    ReSetParents();
    shape.setParent(&Layer3D3);
    shape.setDepth(HLDDEPTH);
    shape.setHeight(HLDHEIGHT);
    shape.setWidth(HLDWIDTH);
    shape.setPositionX(0);
    shape.setPositionY(0);
    shape.setPositionZ(kCentreZ);
    shape.setTag(1);
    shape.repaint();
    // SKIP_FLG is true only while the three bars take the shape's sizes.
    SKIP_FLG = true;
    Control1->TrackBar1->setValue(shape.depth());
    Control1->TrackBar2->setValue(shape.height());
    Control1->TrackBar3->setValue(shape.width());
    SKIP_FLG = false;
    // The result is used without a null check, so shape must be one of the entries in m_shapes, as
    // every handler below passes.
    SHAPE_FLG = shapeEntryOf(&shape)->number;
}

void TGlintwave1::Cube1DblClick(QObject *)
{
    placeInCentre(Cube1);
}

void TGlintwave1::Sphere1DblClick(QObject *)
{
    placeInCentre(Sphere1);
}

void TGlintwave1::Cone1DblClick(QObject *)
{
    placeInCentre(Cone1);
}

void TGlintwave1::RoundCube1DblClick(QObject *)
{
    placeInCentre(RoundCube1);
}

void TGlintwave1::Disk1DblClick(QObject *)
{
    placeInCentre(Disk1);
}

void TGlintwave1::Text3D1DblClick(QObject *)
{
    placeInCentre(Text3D1);
}

void TGlintwave1::Plane1DblClick(QObject *)
{
    placeInCentre(Plane1);
}
