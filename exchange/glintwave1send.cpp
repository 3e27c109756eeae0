#include "exchange/setsend1.h"
#include "platform/core/messagebox.h"
#include "platform/core/platformerror.h"
#include "show/glintwave1.h"

#include <QBuffer>

void TGlintwave1::SendPicture()
{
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

    QByteArray stream;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::WriteOnly);
    copy.save(&buffer, "PNG");

    const platform::tethering::ProfileInfo &remote = SetSend1->peerProfile(selected);
    const QString description = QStringLiteral("Picture") + SetSend1->CMBUSERS->itemText(selected) + QLatin1Char('|') + CURRENT_PATH;
    // A picture that did not arrive must not look sent: the dialog stays open with the reason.
    if (!TetheringAppProfile1.sendStream(remote, description, stream))
        throw platform::core::PlatformError(
            QStringLiteral("The picture was not sent: %1.").arg(TetheringAppProfile1.lastSendError()));
}
