#include "show/glintwave1.h"

#include "platform/core/steplog.h"
#include "platform/core/workerwait.h"
#include "platform/scene/picturedecoder.h"

#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

platform::scene::Material *TGlintwave1::materialOfShape(int shapeNumber)
{
    const ShapeEntry *entry = shapeNumbered(shapeNumber);
    return entry ? entry->material : nullptr;
}

void TGlintwave1::LoadPicture(const QString &WrkPath)
{
    platform::core::logStep(m_inSlideshowTick ? "tick" : "load", WrkPath);
    // Whatever fails is dropped: the material keeps its picture and the centre stays as it is.
    try {
        if (platform::scene::Material *material = materialOfShape(SHAPE_FLG)) {
            const quint64 before = pictureChanges(material);
            const QImage picture = decodeForLoad(WrkPath);
            // A picture put on while this one was decoding came later, and stays.
            if (pictureChanges(material) == before)
                putPicture(*material, picture);
        }

        for (const ShapeEntry &entry : m_shapes) {
            if (entry.shape->tag() == 1) {
                (this->*entry.dblClick)(nullptr);
                return;
            }
        }
        ReSetParents();
    } catch (...) {
    }
}

QImage TGlintwave1::decodeForLoad(const QString &path)
{
    using platform::scene::PictureDecoder;
    if (m_inSlideshowTick) {
        const PreparedPicture prepared = std::exchange(m_nextPicture, PreparedPicture{});
        if (prepared.path == path && prepared.picture) {
            try {
                platform::core::BusyWait wait;
                return platform::core::awaitWork(wait, prepared.picture, platform::core::kPictureStepBoundMs);
            } catch (...) {
                // Decoded again below, as at any tick: the file may be readable by now.
            }
        }
    }
    const int side = pictureSide();
    // A wait of its own: one that ended above cannot wait again.
    platform::core::BusyWait wait;
    return platform::core::runWhileWaiting(
        wait, platform::core::WorkerPool::pictures(), [path, side] { return PictureDecoder::decode(path, side); },
        platform::core::kPictureStepBoundMs);
}

int TGlintwave1::nextSlideshowSlot() const
{
    // The list never holds more paths than it has slots; a count past them would read beyond it.
    if (CURPATH_CTN >= PICTURE_CTN || CURPATH_CTN < 0 || CURPATH_CTN >= int(PICTURE_ARR.size()))
        return 0;
    return CURPATH_CTN;
}

void TGlintwave1::prepareNextPicture()
{
    if (PICTURE_CTN <= 1) {
        dropPreparedPicture();
        return;
    }
    const QString path = PICTURE_ARR[size_t(nextSlideshowSlot())];
    if (m_nextPicture.path == path && m_nextPicture.picture)
        return;
    dropPreparedPicture();
    const int side = pictureSide();
    try {
        m_nextPicture = {path, platform::core::startWork(platform::core::WorkerPool::pictures(), [path, side] {
                             return platform::scene::PictureDecoder::decode(path, side);
                         })};
    } catch (const platform::core::PlatformError &) {
        // The pool is full: the tick decodes the picture itself.
    }
}

void TGlintwave1::dropPreparedPicture()
{
    if (m_nextPicture.picture)
        m_nextPicture.picture->abandon();
    m_nextPicture = {};
}

int TGlintwave1::pictureSide() const
{
    // As large as the window can become on its screen, so that enlarging it shows the whole
    // picture and Send sends it; never more than a texture holds.
    const QScreen *onScreen = screen();
    const QSize screenSize = onScreen ? onScreen->size() : size();
    const int side = int(std::ceil(std::max(screenSize.width(), screenSize.height()) * devicePixelRatioF()));
    return std::clamp(side, 1, platform::scene::PictureDecoder::MaxTextureSide);
}

void TGlintwave1::putPicture(platform::scene::Material &material, const QImage &picture)
{
    material.setTexture(picture);
    ++m_pictureChanges[&material];
    if (&material == materialOfShape(SHAPE_FLG))
        centrePictureChanged();
    platform::core::logStep(
        "put", QStringLiteral("%1 %2x%3").arg(material.objectName()).arg(picture.width()).arg(picture.height()));
}

int TGlintwave1::InStrRev(const QString &WrkString, QChar WrkChar)
{
    const qsizetype position = WrkString.lastIndexOf(WrkChar);
    return position < 0 ? -1 : int(position) + 1;
}
