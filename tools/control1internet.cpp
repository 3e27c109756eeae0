/*
 * Shows the URL dialog modally and, unless it was cancelled, gives the show its texture and keeps
 * the part of Label2's text from the last slash.
 */
#include "tools/control1.h"

#include "browser/geturl1.h"
#include "platform/core/modalshow.h"
#include "show/glintwave1.h"

void TControl1::InternetBtnClick(QObject *)
{
    platform::core::ModalShow::current().showModal(*GetUrl1);
    TGlintwave1 &show = *Glintwave1;
    if (!show.CANCEL_FLG) {
        // QImage copies on write, so a later preview leaves the show's cube alone.
        show.LightMaterialSource1.setTexture(GetUrl1->TextureMaterialSource1.texture());
        ListBox1DblClick(nullptr);
        show.Cube1DblClick(nullptr);
        show.CURRENT_PATH = GetUrl1->Label2->text();
        const int slash = show.InStrRev(show.CURRENT_PATH, QLatin1Char('/'));
        // With no slash, or one at position 0, the path stays whole.
        if (slash > 0)
            show.CURRENT_PATH = show.CURRENT_PATH.right(show.CURRENT_PATH.size() - slash);
    }
    // Cleared on both paths, so the next dialog starts uncancelled.
    show.CANCEL_FLG = false;
}
