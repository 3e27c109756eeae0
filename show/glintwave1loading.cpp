#include "show/glintwave1.h"

#include "platform/core/steplog.h"
#include "platform/core/workerwait.h"
#include "platform/scene/picturedecoder.h"

#include <QThreadPool>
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
        if (prepared.path == path && prepared.picture.valid()) {
            try {
                return prepared.picture.get();
            } catch (...) {
                // Decoded again below, as at any tick: the file may be readable by now.
            }
        }
        return PictureDecoder::decode(path, pictureSide());
    }
    const int side = pictureSide();
    return platform::core::runWhileWaiting([path, side] { return PictureDecoder::decode(path, side); });
}

void TGlintwave1::prepareNextPicture()
{
    // The same choice of slot as the tick makes.
    int next = CURPATH_CTN;
    if (next >= PICTURE_CTN || next < 0 || next >= int(PICTURE_ARR.size()))
        next = 0;
    if (PICTURE_CTN <= 1) {
        m_nextPicture = {};
        return;
    }
    const QString path = PICTURE_ARR[size_t(next)];
    if (m_nextPicture.path == path && m_nextPicture.picture.valid())
        return;
    const int side = pictureSide();
    auto decode = std::make_shared<std::packaged_task<QImage()>>(
        [path, side] { return platform::scene::PictureDecoder::decode(path, side); });
    m_nextPicture = {path, decode->get_future().share()};
    QThreadPool::globalInstance()->start([decode] { (*decode)(); });
}

int TGlintwave1::pictureSide() const
{
    // A texture larger than the window shows no more of the picture; a hidden window has its size too.
    const int side = int(std::ceil(std::max(width(), height()) * devicePixelRatioF()));
    return std::clamp(side, 1, platform::scene::PictureDecoder::MaxTextureSide);
}

void TGlintwave1::putPicture(platform::scene::Material &material, const QImage &picture)
{
    material.setTexture(picture);
    ++m_pictureChanges[&material];
    platform::core::logStep(
        "put", QStringLiteral("%1 %2x%3").arg(material.objectName()).arg(picture.width()).arg(picture.height()));
}

int TGlintwave1::InStrRev(const QString &WrkString, QChar WrkChar)
{
    const qsizetype position = WrkString.lastIndexOf(WrkChar);
    return position < 0 ? -1 : int(position) + 1;
}
