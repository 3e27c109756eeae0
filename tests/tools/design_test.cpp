// The Tools window and the help window as designed: places, sizes, texts, hints, opacities and
// ranges of the controls, the arrows' glyphs and glows, the arrows that repeat while held, and
// controls drawn whole and apart, also at the narrowest width.
#include "platform/scene/animationclock.h"
#include "show/glintwave1.h"
#include "tests/support/testsupport.h"
#include "tests/tools/toolstest.h"
#include "tools/control1.h"
#include "tools/helpwin1.h"

#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QStyleOptionButton>
#include <QTest>
#include <cmath>

using Reader = std::function<QVariant()>;
// Registered so that a data row can carry a function that reads the live value when the test runs,
// after the window has settled, rather than when the rows are built.
Q_DECLARE_METATYPE(Reader)

namespace {

// Marks a control that has no range; the test checks it with std::isnan, because NaN compares
// unequal even to itself.
constexpr double kNoRange = std::numeric_limits<double>::quiet_NaN();

// One control as designed; what a row leaves out is the control's default.
struct Design
{
    // In the Tools window's own coordinates, whatever layout or group box the control sits in.
    QRect place;
    // Compared with the tooltip; an empty hint means the control must have no tooltip.
    const char *hint = "";
    const char *text = "";
    // 1 stands for a control without an opacity effect, which is what opacityOf returns in that
    // case.
    double opacity = 1;
    // Empty means the font family is not checked.
    const char *font = "";
    double minimum = kNoRange;
    double maximum = kNoRange;
    bool repeats = false;
    // The size of the drawn chevron; only arrows have one.
    QSize glyph = {};
};

void addDesignRow(const char *name, const Design &d)
{
    // The values go in the same order as the columns added in controlsSitAsDesigned_data, and the
    // name serves both as the row tag and as the object name that is looked up.
    QTest::newRow(name) << QString::fromLatin1(name) << d.place << QString::fromLatin1(d.hint)
                        << QString::fromLatin1(d.text) << d.opacity << QString::fromLatin1(d.font) << d.minimum
                        << d.maximum << d.repeats << d.glyph;
}

void addArrowRow(const char *name, const QPoint &layout, const QPoint &inLayout, const QSize &glyph)
{
    // Every arrow is 32 by 33 and repeats while held; SBUp, for example, sits at (7, 8) + (22, -5)
    // = (29, 3).
    addDesignRow(name, {.place = QRect(layout + inLayout, QSize(32, 33)), .repeats = true, .glyph = glyph});
}

QWidget *control(const QString &name)
{
    // Searches all descendants by object name and returns nullptr when none matches, which the
    // test then fails on.
    return Control1->findChild<QWidget *>(name);
}

void waitForTheDesignWidth()
{
    // Every layout check needs the window at 207 wide and the resize handler to have already sized
    // the list boxes to 207 - 35 = 172.
    QVERIFY(testsupport::waitUntil([] { return Control1->width() == 207 && Control1->ListBox1->width() == 172; }));
}

QString textOf(const QWidget *widget)
{
    // Buttons give their text and the group box its title; every other control gives an empty
    // string, so rows without text expect nothing.
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title();
    return {};
}

double opacityOf(const QWidget *widget)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    // A widget without an opacity effect counts as fully opaque.
    return effect ? effect->opacity() : 1.0;
}

// The smallest rectangle that holds every pixel the widget paints itself, its background left out.
QRect paintedBox(QWidget *widget)
{
    QImage drawn(widget->size(), QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so any pixel with alpha above 0 was painted by the widget;
    // rendering with DrawChildren only leaves the window background out.
    drawn.fill(Qt::transparent);
    widget->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // Grows by union one pixel at a time; if nothing is painted it stays empty, and its size then
    // differs from any glyph.
    QRect box;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

void ToolsTest::controlsSitAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<QString>("font");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("repeats");
    QTest::addColumn<QSize>("glyph");

    // The design's places in the 207-pixel-wide window; a place inside a layout or the group box
    // is added to the place of that container. The six controls that the resize handler sizes are
    // 207 - 35 = 172 wide from the first layout on.
    const QPoint navigator(7, 8);
    const QPoint rotate(124, 8);
    const QSize upDown(24, 20);
    const QSize leftRight(20, 24);
    addArrowRow("SBUp", navigator, {22, -5}, upDown);
    addArrowRow("SBDown", navigator, {22, 54}, upDown);
    addArrowRow("SBLeft", navigator, {-5, 24}, leftRight);
    addArrowRow("SBRight", navigator, {49, 24}, leftRight);
    addArrowRow("ROTATEUP", rotate, {20, -5}, upDown);
    addArrowRow("ROTATEDOWN", rotate, {22, 54}, upDown);
    addArrowRow("ROTATELEFT", rotate, {-5, 24}, leftRight);
    addArrowRow("ROTATERIGHT", rotate, {49, 24}, leftRight);
    addDesignRow("ListBox1", {.place = {10, 101, 172, 113}, .hint = "Select Object Movement", .opacity = 0.8});
    addDesignRow("ListBox2", {.place = {10, 218, 172, 103}, .hint = "Select Object Movement", .opacity = 0.8});
    addDesignRow("ColorPicker1", {.place = {10, 329, 85, 62}});
    addDesignRow("ColorQuad1", {.place = {104, 329, 97, 96}});
    addDesignRow("ColorBox1", {.place = {10, 400, 87, 23}});
    addDesignRow("GRPCOLOR", {.place = {8, 428, 172, 62},
                              .hint = "Apply Color to Background or Object",
                              .text = " Set Color",
                              .font = "Arial"});
    // Inside the group box, so its origin is added: the RDBACK radio button sits at (18, 440) in
    // the window.
    addDesignRow("RDBACK", {.place = {8 + 10, 428 + 12, 143, 22}, .text = "Background", .font = "Arial"});
    addDesignRow("RDLIGHT", {.place = {8 + 10, 428 + 35, 119, 22}, .text = "Lights", .font = "Arial"});
    addDesignRow("TrackBar1", {.place = {8, 493, 172, 24}, .opacity = 0.8, .minimum = 0.01, .maximum = 25});
    addDesignRow("TrackBar2", {.place = {8, 520, 172, 24}, .opacity = 0.8, .minimum = 0.01, .maximum = 25});
    addDesignRow("TrackBar3", {.place = {8, 548, 172, 24}, .opacity = 0.8, .minimum = 0.01, .maximum = 25});
    addDesignRow(
        "SpinBox1",
        {.place = {4, 577, 93, 22}, .hint = "Select Animation Duration", .opacity = 0.8, .minimum = 1, .maximum = 60});
    addDesignRow("SpinBox2", {.place = {120, 576, 80, 22},
                              .hint = "Select Photo Display Duration Time",
                              .opacity = 0.8,
                              .minimum = 1,
                              .maximum = 360});
    addDesignRow("OpenBtn",
                 {.place = {6, 608, 80, 24}, .hint = "Select Multiple Photos or mp3 Files to Play", .text = "Open"});
    addDesignRow("InternetBtn",
                 {.place = {118, 608, 80, 24}, .hint = "Select Photos on the Internet", .text = "Internet"});
    addDesignRow("SendBtn", {.place = {5, 640, 80, 24},
                             .hint = "Send Photo to another Device or Desktop on the LAN or WiFi running Glint Wave",
                             .text = "Send"});
    addDesignRow("HelpBtn",
                 {.place = {118, 640, 80, 24}, .hint = "Help with Glint Wave", .text = "Help", .opacity = 0.8});
}

void ToolsTest::controlsSitAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, hint);
    QFETCH(QString, text);
    QFETCH(double, opacity);
    QFETCH(QString, font);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(bool, repeats);
    QFETCH(QSize, glyph);
    waitForTheDesignWidth();
    QWidget *widget = control(name);
    QVERIFY(widget);

    // mapTo adds up every container's offset, so each place is compared in window coordinates, as
    // the rows give it.
    QCOMPARE(QRect(widget->mapTo(Control1, QPoint(0, 0)), widget->size()), place);
    QCOMPARE(widget->toolTip(), hint);
    QCOMPARE(textOf(widget), text);
    QCOMPARE(opacityOf(widget), opacity);
    if (!font.isEmpty())
        QCOMPARE(widget->font().family(), font);
    // Qt clips a control to each of its containers: it is drawn and clickable whole only inside.
    for (QWidget *inner = widget; inner != Control1; inner = inner->parentWidget())
        QVERIFY2(inner->parentWidget()->rect().contains(inner->geometry()), qPrintable(inner->objectName()));
    // It takes clicks up to its edges (the arrows overlap at their corners, as designed).
    const QRect inWindow = place.adjusted(1, 1, -1, -1);
    const QPoint centre = inWindow.center();
    for (const QPoint &edge : {QPoint(centre.x(), inWindow.top()), QPoint(centre.x(), inWindow.bottom()),
                               QPoint(inWindow.left(), centre.y()), QPoint(inWindow.right(), centre.y())}) {
        // childAt gives the deepest widget at that point, which may be a part of the control,
        // hence the ancestor test; an empty spot gives nullptr and fails.
        QWidget *hit = Control1->childAt(edge);
        QVERIFY2(hit == widget || widget->isAncestorOf(hit), qPrintable(name));
    }

    // A float bar and a spin box compare their range at their own type; any other control must
    // have no range in its row.
    if (auto *bar = qobject_cast<platform::controls::FloatTrackBar *>(widget)) {
        QCOMPARE(bar->minimum(), float(minimum));
        QCOMPARE(bar->maximum(), float(maximum));
    } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        QCOMPARE(spin->minimum(), int(minimum));
        QCOMPARE(spin->maximum(), int(maximum));
        QCOMPARE(spin->singleStep(), 1);
    } else {
        QVERIFY(std::isnan(minimum));
    }
    auto *arrow = qobject_cast<platform::controls::SpeedButton *>(widget);
    // Controls other than arrows must have repeats false in their row.
    QCOMPARE(arrow && arrow->repeatClick(), repeats);
    if (arrow) {
        // The chevron as drawn (the mouse is not over the button, so it draws no disc behind
        // it): its designed size, in the middle of the button to half a pixel.
        QVERIFY(!arrow->underMouse());
        const QRect drawn = paintedBox(arrow);
        QCOMPARE(drawn.size(), glyph);
        // The sum of left, right and 1 equals the width when the glyph is centred; with height 33
        // and a 24-pixel glyph, top 4 gives 32 and top 5 gives 34, each within 1.
        QVERIFY2(qAbs(drawn.left() + drawn.right() + 1 - arrow->width()) <= 1 &&
                     qAbs(drawn.top() + drawn.bottom() + 1 - arrow->height()) <= 1,
                 qPrintable(QStringLiteral("drawn at %1, %2").arg(drawn.x()).arg(drawn.y())));
    }
}

void ToolsTest::windowsAndEffectsAsDesigned_data()
{
    QTest::addColumn<QVariant>("designed");
    QTest::addColumn<Reader>("read");
    // Each row pairs a designed value with a reader that the test runs only after the window has
    // settled.
    const auto row = [](const char *name, const QVariant &designed, Reader read) {
        QTest::newRow(name) << designed << read;
    };
    const QColor coral(0xFF, 0x7F, 0x50);

    row("Control1.Caption", QStringLiteral("Tools"), [] { return QVariant(Control1->windowTitle()); });
    row("Control1.ClientSize", QSize(207, 678), [] { return QVariant(Control1->size()); });
    row("Control1.Position", QPoint(1200, 200), [] { return QVariant(Control1->pos()); });
    row("ColorQuad1.Alpha", 1.0f, [] { return QVariant(Control1->ColorQuad1->alpha()); });
    row("ColorQuad1.Luminance", 0.9f, [] { return QVariant(Control1->ColorQuad1->luminance()); });
    row("GlowEffect1.Parent", QStringLiteral("LayoutNavigator"),
        [] { return QVariant(Control1->GlowEffect1->parent()->objectName()); });
    row("GlowEffect1.GlowColor", coral, [] { return QVariant(Control1->GlowEffect1->colour()); });
    row("GlowEffect1.Softness", 0.9f, [] { return QVariant(Control1->GlowEffect1->softness()); });
    row("GlowEffect1.Opacity", 1.0f, [] { return QVariant(Control1->GlowEffect1->opacity()); });
    row("GlowEffect2.Parent", QStringLiteral("Layout1"),
        [] { return QVariant(Control1->GlowEffect2->parent()->objectName()); });
    row("GlowEffect2.GlowColor", coral, [] { return QVariant(Control1->GlowEffect2->colour()); });
    row("GlowEffect2.Softness", 0.9f, [] { return QVariant(Control1->GlowEffect2->softness()); });
    row("GlowEffect2.Opacity", 1.0f, [] { return QVariant(Control1->GlowEffect2->opacity()); });
    row("HelpWin1.Caption", QStringLiteral("Help with Glint Wave"), [] { return QVariant(HelpWin1->windowTitle()); });
    row("HelpWin1.ClientSize", QSize(467, 598), [] { return QVariant(HelpWin1->size()); });
}

void ToolsTest::windowsAndEffectsAsDesigned()
{
    QFETCH(QVariant, designed);
    QFETCH(Reader, read);
    waitForTheDesignWidth();
    // The reader runs only now, so sizes and positions are read after the resize has been applied.
    QCOMPARE(read(), designed);
}

void ToolsTest::narrowestWindowKeepsEveryControlWholeAndApart()
{
    waitForTheDesignWidth();
    // Asks for a size far below the design; the window may end up larger if it keeps a minimum.
    Control1->resize(110, 300);
    // With a window manager the size the window gets arrives later.
    QVERIFY(testsupport::waitUntil(
        [] { return Control1->size() != QSize(207, 678) && Control1->ListBox1->width() == Control1->width() - 35; }));
    QVERIFY2(Control1->width() < 207, "the window can be made narrower than designed");

    // Siblings in the window and in the group box. The arrows within a layout overlap at their
    // corners as designed, and keep their places in it whatever the width.
    for (QWidget *container : {static_cast<QWidget *>(Control1), static_cast<QWidget *>(Control1->GRPCOLOR)}) {
        QList<QWidget *> controls = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // Hidden controls take no space, so they are left out of the checks.
        controls.removeIf([](const QWidget *c) { return !c->isVisible(); });
        // At least two so that the pairwise overlap check has something to compare.
        QVERIFY(controls.size() >= 2);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const QRect place = controls[i]->geometry();
            QVERIFY2(
                container->rect().contains(place),
                qPrintable(
                    QStringLiteral("%1 sticks out at width %2").arg(controls[i]->objectName()).arg(Control1->width())));
            // Starts at i + 1, so each pair is checked once.
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                QVERIFY2(!place.intersects(controls[j]->geometry()),
                         qPrintable(QStringLiteral("%1 and %2 overlap at width %3")
                                        .arg(controls[i]->objectName(), controls[j]->objectName())
                                        .arg(Control1->width())));
        }
    }
}

void ToolsTest::heldArrowClicksAgainAndAgain()
{
    waitForTheDesignWidth();
    TGlintwave1 &show = *Glintwave1;
    const float start = show.Layer3D3.position().y();
    // Each SBUp step moves the layer 1 up, so the rounded fall in y counts the steps taken,
    // without float error.
    auto steps = [&] { return int(std::lround(start - show.Layer3D3.position().y())); };

    QTest::mouseClick(Control1->SBUp, Qt::LeftButton);
    // A quick click gives exactly one step and no repeat.
    QCOMPARE(steps(), 1);

    QElapsedTimer held;
    QTest::mousePress(Control1->SBUp, Qt::LeftButton);
    held.start();
    // Measured from the press, so firstRepeat is the delay before the first repeat.
    QVERIFY(testsupport::waitUntil([&] { return steps() >= 2; }));
    const qint64 firstRepeat = held.elapsed();
    QVERIFY(testsupport::waitUntil([&] { return steps() >= 4; }));
    // The time from the second step to the fourth: two repeats of 100 ms each, 200 ms, checked
    // against 180.
    const qint64 twoMore = held.elapsed() - firstRepeat;
    QTest::mouseRelease(Control1->SBUp, Qt::LeftButton);
    const int afterRelease = steps();
    // Any events still queued after the release must not add another step.
    QCoreApplication::processEvents();
    QCOMPARE(steps(), afterRelease);
    // Timers may run late on a loaded machine, never much early: 500 ms to the first repeat,
    // then 100 ms each.
    QVERIFY2(firstRepeat >= 450, qPrintable(QString::number(firstRepeat)));
    QVERIFY2(twoMore >= 180, qPrintable(QString::number(twoMore)));
}

void ToolsTest::groupFrameCrossesNoRadioButton()
{
    waitForTheDesignWidth();
    QGroupBox *group = Control1->GRPCOLOR;
    QCOMPARE(group->title(), QStringLiteral(" Set Color"));
    // The group box alone, without its buttons: what it draws where they stand.
    Control1->RDBACK->hide();
    Control1->RDLIGHT->hide();
    // Grabbed while both buttons are hidden, so the image holds only what the group box itself
    // draws where they stand; they are shown again straight after.
    const QImage drawn = group->grab().toImage();
    Control1->RDBACK->show();
    Control1->RDLIGHT->show();
    // Grab pixels are device pixels, so each logical coordinate is scaled by this ratio before a
    // pixel is read.
    const qreal ratio = drawn.devicePixelRatio();

    for (QRadioButton *radio : {Control1->RDBACK, Control1->RDLIGHT}) {
        QStyleOptionButton option;
        option.initFrom(radio);
        // The indicator rectangle in the radio button's own coordinates; its top and height give
        // the rows the button draws on.
        const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
        // The rows the button draws its circle and its text on, over its whole width.
        const QRect band(radio->x(), radio->y() + indicator.top(), radio->width(), indicator.height());
        // The colour at the band's left end is taken as the empty background; every other pixel in
        // the band must match it, so a frame line or the title drawn across it fails.
        const QRgb empty = drawn.pixel(int(band.left() * ratio), int(band.center().y() * ratio));
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x)
                QVERIFY2(drawn.pixel(int(x * ratio), int(y * ratio)) == empty,
                         qPrintable(QStringLiteral("%1 crossed at %2, %3").arg(radio->objectName()).arg(x).arg(y)));
        }
    }
}
