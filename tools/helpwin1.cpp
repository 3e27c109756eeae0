#include "tools/helpwin1.h"

#include "platform/controls/stylebook.h"
#include "show/glintwave1.h"
#include "tools/helppages.h"

#include <QFile>
#include <QVBoxLayout>
#include <QWindow>

THelpWin1 *HelpWin1 = nullptr;

namespace {

// The help text names the App Store page by this marker, so its address lives in one place.
const QString kAppStoreMarker = QStringLiteral("@APP_STORE_PAGE@");

QString helpText()
{
    QFile file(QStringLiteral(":/help/helptext.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.replace(kAppStoreMarker, helppages::appStorePage().toString());
}

} // namespace

THelpWin1::THelpWin1()
{
    setWindowTitle(QStringLiteral("Help with Glint Wave"));
    setClientSize(467, 598);
    Memo1 = new platform::controls::Memo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPlainText(helpText());
    QTextCursor all(Memo1->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    Memo1->setOnClick([this] { Memo1Click(nullptr); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    platform::controls::StyleBook::apply(this);
    setOnCreate([this] { FormCreate(nullptr); });
}

void THelpWin1::showFrom(QWidget *owner)
{
    // Qt lets a modal window's own transient windows take input while it is open.
    winId();
    owner->winId();
    windowHandle()->setTransientParent(owner->windowHandle());
    showForm();
}

void THelpWin1::FormCreate(QObject *)
{
    // The show window still stands at its design place here: it has not been shown yet.
    move(Glintwave1->x() + 50, Glintwave1->y() + 50);
}

void THelpWin1::Memo1Click(QObject *)
{
    Memo1->setScaleX(Memo1->scaleX() + 0.1f);
    Memo1->setScaleY(Memo1->scaleY() + 0.1f);
    resize(width(), height() + 25);
    resize(width() + 25, height());
}
