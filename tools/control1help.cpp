/*
 * Shows the help window, then hands each help page to the current URL opener.
 */
#include "tools/control1.h"

#include "platform/core/urlopener.h"
#include "tools/helppages.h"
#include "tools/helpwin1.h"

void TControl1::HelpBtnClick(QObject *)
{
    HelpWin1->showForm();
    for (const QUrl &page : helppages::all())
        platform::core::UrlOpener::current().open(page);
}
