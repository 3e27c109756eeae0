#include "browser/geturl1.h"

#include "platform/core/busywait.h"
#include "platform/core/platformerror.h"
#include "platform/core/steplog.h"
#include "platform/core/workerwait.h"
#include "platform/scene/picturedecoder.h"
#include "platform/view3d/sceneview.h"

namespace {

bool equalIgnoringAsciiCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + (u'a' - u'A'));
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + (u'a' - u'A'));
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

bool TGetUrl1::GetListUrl(const QString &url)
{
    platform::core::logStep("download", url);
    // The windows keep painting meanwhile; the browser's Close button and close box end the
    // download, or the decode after it, as a failed download, and the close goes on.
    const auto withWayOut = [this](platform::core::BusyWait &wait) {
        wait.allowInput(CloseBtn, [&wait] { wait.finish(); });
        wait.allowClose(this, [&wait] { wait.finish(); });
    };
    QByteArray body;
    try {
        platform::core::BusyWait wait;
        withWayOut(wait);
        body = HTTP1.getWhileWaiting(url, wait);
    } catch (const platform::core::PlatformError &) {
        return false;
    }
    // An empty answer is no picture: taking it would put a blank face on the show's cube.
    if (body.isEmpty())
        return false;
    platform::core::logStep("downloaded", QString::number(body.size()));
    std::exception_ptr decodeError;
    try {
        // Decoded on the picture pool, in the same wait and with the same way out.
        const auto decoding = platform::core::startWork(platform::core::WorkerPool::pictures(), [body, url] {
            return platform::scene::PictureDecoder::decode(body, url);
        });
        try {
            platform::core::BusyWait wait;
            withWayOut(wait);
            Image1 = platform::core::awaitWork(wait, decoding, platform::core::kPictureStepBoundMs);
        } catch (...) {
            // Closed while the picture decoded: nothing changes, as after a failed download.
            if (!decoding->done())
                return false;
            throw;
        }
    } catch (...) {
        decodeError = std::current_exception();
    }
    // Also after a failed decode: the preview shows the last picture that decoded.
    TextureMaterialSource1.setTexture(Image1);
    platform::core::logStep("preview", QStringLiteral("%1x%2").arg(Image1.width()).arg(Image1.height()));
    if (decodeError)
        std::rethrow_exception(decodeError);
    return true;
}

void TGetUrl1::ListBox1Click(QObject *)
{
    if (ListBox1->count() == 0)
        return;
    if (ListBox1->itemIndex() < 0)
        ListBox1->setItemIndex(0);
    const QString url = ListBox1->item(ListBox1->itemIndex())->text();
    GetListUrl(url);
    Label2->setText(url);
}

bool TGetUrl1::CheckList(const QString &url)
{
    for (int row = 0; row < ListBox1->count(); ++row)
        if (equalIgnoringAsciiCase(ListBox1->item(row)->text(), url))
            return true;
    return !GetListUrl(url);
}

void TGetUrl1::CMBURLKeyDown(QObject *, quint16 &Key, QChar &, Qt::KeyboardModifiers)
{
    if (Key != platform::core::vkReturn)
        return;
    const QString url = CMBURL->currentText();
    if (!CheckList(url))
        ListBox1->addItem(url);
}

void TGetUrl1::Viewport3D1Resize(QObject *)
{
    Cube1.setHeight(float((double(Viewport3D1->height()) - 150) / 18));
    Cube1.setWidth(float((double(Viewport3D1->width()) - 150) / 18));
    Cube1.setDepth(Cube1.height());
}

void TGetUrl1::ColorPanel1Change(QObject *)
{
    Viewport3D1Scene.setBackgroundColor(ColorPanel1->color());
}
