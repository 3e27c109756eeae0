#include "exchange/setsend1.h"
#include "platform/core/messagebox.h"
#include "platform/core/platformerror.h"
#include "platform/core/steplog.h"
#include "platform/core/workerwait.h"
#include "platform/scene/pictureencoder.h"
#include "show/glintwave1.h"

void TGlintwave1::SendPicture()
{
    platform::core::logStep("send");
    QImage copy;
    if (const platform::scene::Material *material = materialOfShape(SHAPE_FLG))
        copy = material->texture();
    if (copy.width() == 0 || copy.height() == 0) {
        platform::core::MessageBox::current().inform(QStringLiteral("Please, Select a Photo before Sending"));
        return;
    }
    const int selected = SetSend1->CMBUSERS->currentIndex();
    if (selected >= 0)
        TetheringAppProfile1.connect(SetSend1->peerProfile(selected));

    platform::core::logStep("encode");
    // Encoded on a worker while the show keeps turning, or ahead while the dialog was open; the
    // copy is ours, whatever the show does.
    QByteArray stream;
    try {
        platform::core::BusyWait wait;
        stream = platform::core::awaitWork(wait, sendStreamOf(copy), platform::core::kPictureStepBoundMs);
    } catch (const platform::core::PlatformError &failure) {
        throw platform::core::PlatformError(QStringLiteral("The picture was not sent: %1.").arg(failure.message()));
    }

    platform::core::logStep("encoded", QString::number(stream.size()));
    const platform::tethering::ProfileInfo &remote = SetSend1->peerProfile(selected);
    const QString description =
        QStringLiteral("Picture") + SetSend1->CMBUSERS->itemText(selected) + QLatin1Char('|') + CURRENT_PATH;
    // A picture that did not arrive must not look sent: the dialog stays open with the reason.
    if (!TetheringAppProfile1.sendStream(remote, description, stream))
        throw platform::core::PlatformError(
            QStringLiteral("The picture was not sent: %1.").arg(TetheringAppProfile1.lastSendError()));
}

void TGlintwave1::prepareSendStream()
{
    const platform::scene::Material *material = materialOfShape(SHAPE_FLG);
    if (!material || material->texture().isNull())
        return;
    try {
        sendStreamOf(material->texture());
    } catch (const platform::core::PlatformError &) {
        // The pool is busy: Send encodes the picture itself.
    }
}

void TGlintwave1::centrePictureChanged()
{
    if (SetSend1 && SetSend1->isVisible())
        prepareSendStream();
}

std::shared_ptr<platform::core::PendingWork<QByteArray>> TGlintwave1::sendStreamOf(const QImage &picture)
{
    // The key tells one picture from another, so what is sent is always the picture given. An
    // encode that a wait gave up on may never run: it is started again.
    if (!m_sendStream.png || m_sendStream.png->abandoned() || m_sendStream.pictureKey != picture.cacheKey()) {
        if (m_sendStream.png)
            m_sendStream.png->abandon();
        m_sendStream = {picture.cacheKey(),
                        platform::core::startWork(platform::core::WorkerPool::pictures(),
                                                  [picture] { return platform::scene::PictureEncoder::png(picture); })};
    }
    return m_sendStream.png;
}
