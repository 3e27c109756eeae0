#include "show/glintwave1.h"

#include "platform/scene/picturedecoder.h"

platform::scene::Material *TGlintwave1::materialOfShape(int shapeNumber)
{
    switch (shapeNumber) {
    case 0: return &LightMaterialSource1;
    case 1: return &LightMaterialSource2;
    case 2: return &LightMaterialSource3;
    case 3: return &LightMaterialSource4;
    case 4: return &LightMaterialSource6;
    case 5: return &LightMaterialSource7;
    case 6: return &LightMaterialSource5;
    default: return nullptr;
    }
}

void TGlintwave1::LoadPicture(const QString &WrkPath)
{
    // Whatever fails is dropped: the material keeps its picture and the centre stays as it is.
    try {
        if (platform::scene::Material *material = materialOfShape(SHAPE_FLG))
            material->setTexture(platform::scene::PictureDecoder::decode(WrkPath));

        using Handler = void (TGlintwave1::*)(QObject *);
        const std::pair<platform::scene::Shape *, Handler> shapes[] = {
            {&Cube1, &TGlintwave1::Cube1DblClick},       {&Sphere1, &TGlintwave1::Sphere1DblClick},
            {&Cone1, &TGlintwave1::Cone1DblClick},       {&RoundCube1, &TGlintwave1::RoundCube1DblClick},
            {&Plane1, &TGlintwave1::Plane1DblClick},     {&Disk1, &TGlintwave1::Disk1DblClick},
            {&Text3D1, &TGlintwave1::Text3D1DblClick},
        };
        for (const auto &[shape, handler] : shapes) {
            if (shape->tag() == 1) {
                (this->*handler)(nullptr);
                return;
            }
        }
        ReSetParents();
    } catch (...) {
    }
}

int TGlintwave1::InStrRev(const QString &WrkString, QChar WrkChar)
{
    const qsizetype position = WrkString.lastIndexOf(WrkChar);
    return position < 0 ? -1 : int(position) + 1;
}
