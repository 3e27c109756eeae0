#include "show/glintwave1.h"

#include "tools/control1.h"

namespace {

constexpr float kRowY = 8.33f;
constexpr float kCentreZ = 2.5f;

} // namespace

void TGlintwave1::ReSetParents()
{
    struct RowPlace
    {
        platform::scene::Shape &shape;
        float x;
    };
    const RowPlace row[] = {{Cube1, -9.8f}, {Sphere1, -6.52f}, {Cone1, -3}, {RoundCube1, 0},
                            {Plane1, 3},    {Disk1, 6},        {Text3D1, 9}};
    for (const RowPlace &place : row) {
        place.shape.setParent(&Form3D);
        place.shape.setDepth(1);
        place.shape.setHeight(1);
        place.shape.setWidth(1);
        place.shape.setPositionX(place.x);
        place.shape.setPositionY(kRowY);
        place.shape.setPositionZ(0);
        place.shape.setTag(0);
    }
    for (const RowPlace &place : row)
        place.shape.repaint();
    FloatAnimation1.setEnabled(true);
}

void TGlintwave1::placeInCentre(platform::scene::Shape &shape, int shapeNumber)
{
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
    SKIP_FLG = true;
    Control1->TrackBar1->setValue(shape.depth());
    Control1->TrackBar2->setValue(shape.height());
    Control1->TrackBar3->setValue(shape.width());
    SKIP_FLG = false;
    SHAPE_FLG = shapeNumber;
}

void TGlintwave1::Cube1DblClick(QObject *)
{
    placeInCentre(Cube1, 0);
}

void TGlintwave1::Sphere1DblClick(QObject *)
{
    placeInCentre(Sphere1, 1);
}

void TGlintwave1::Cone1DblClick(QObject *)
{
    placeInCentre(Cone1, 2);
}

void TGlintwave1::RoundCube1DblClick(QObject *)
{
    placeInCentre(RoundCube1, 3);
}

void TGlintwave1::Disk1DblClick(QObject *)
{
    placeInCentre(Disk1, 4);
}

void TGlintwave1::Text3D1DblClick(QObject *)
{
    placeInCentre(Text3D1, 5);
}

void TGlintwave1::Plane1DblClick(QObject *)
{
    placeInCentre(Plane1, 6);
}
