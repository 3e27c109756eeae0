#include "tools/helpwin1.h"

#include "platform/controls/stylebook.h"
#include "show/glintwave1.h"

#include <QVBoxLayout>

THelpWin1 *HelpWin1 = nullptr;

THelpWin1::THelpWin1()
{
    setWindowTitle(QStringLiteral("Help with Glint Wave"));
    setClientSize(467, 598);
    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    platform::controls::StyleBook::apply(this);
    setOnCreate([this] { FormCreate(nullptr); });
}

void THelpWin1::FormCreate(QObject *)
{
    // The show window still stands at its design place here: it has not been shown yet.
    move(Glintwave1->x() + 50, Glintwave1->y() + 50);
}
