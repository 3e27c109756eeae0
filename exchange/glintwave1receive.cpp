#include "platform/core/platformerror.h"
#include "platform/core/steplog.h"
#include "platform/core/workerwait.h"
#include "platform/scene/picturedecoder.h"
#include "show/glintwave1.h"

void TGlintwave1::TetheringAppProfile1ResourceReceived(QObject *, const platform::tethering::Resource &AResource)
{
    if (AResource.hint.left(4) == QLatin1String("File") || AResource.hint.left(5) == QLatin1String("Media"))
        return;
    platform::core::logStep("receive", QString::number(AResource.bytes.size()));

    // Read again after the decode: the slideshow may have run meanwhile.
    const auto centreTargets = [this] {
        // Once the layer has drawn itself, its nameless style object sits in front of the animation.
        int k = 1;
        const platform::scene::SceneNode *first = Layer3D3.child(0);
        const platform::scene::SceneNode *second = Layer3D3.child(1);
        if (first && first->name().isEmpty() && second && second->name() == QLatin1String("FloatAnimation1"))
            k = 2;
        const platform::scene::SceneNode *centre = Layer3D3.child(k);
        if (!centre)
            throw platform::core::PlatformError(QStringLiteral("Argument out of range"));

        // As designed, the cube and the sphere are recognised by their names and the other five
        // as objects; any node named "Cube1" in the centre takes the cube's picture.
        QList<platform::scene::Material *> targets;
        for (const ShapeEntry &entry : shapeTable()) {
            const bool byName = entry.shape == &Cube1 || entry.shape == &Sphere1;
            if (byName ? centre->name() == entry.shape->name() : centre == entry.shape)
                targets = {entry.material};
        }
        // The text's shaft and back share the sphere's and the cone's materials; all three take it.
        if (centre == &Text3D1)
            targets += {Text3D1.shaftMaterial(), Text3D1.backMaterial()};
        return targets;
    };

    // An undecodable stream raises before any texture changes; the component drops the error.
    if (!centreTargets().isEmpty()) {
        QHash<const platform::scene::Material *, quint64> before;
        for (const ShapeEntry &entry : shapeTable())
            before.insert(entry.material, pictureChanges(entry.material));
        // Decoded on a worker while the show keeps turning; this handler also runs during other
        // waits, and another picture may arrive and be put on while this one decodes.
        const QByteArray bytes = AResource.bytes;
        const int side = pictureSide();
        const QImage picture = platform::core::runWhileWaiting([bytes, side] {
            return platform::scene::PictureDecoder::decode(bytes, QStringLiteral("received picture"), side);
        });
        for (platform::scene::Material *material : centreTargets()) {
            // A picture put on meanwhile came later, and stays.
            if (pictureChanges(material) == before.value(material))
                putPicture(*material, picture);
        }
    }
    Layer3D3.repaint();
}
