// The Tools window as designed: places, sizes, hints and ranges of its controls, the arrows that
// repeat while held, and controls drawn whole.
#include "platform/scene/animationclock.h"
#include "show/glintwave1.h"
#include "tests/support/testsupport.h"
#include "tests/tools/toolstest.h"
#include "tools/control1.h"

#include <QElapsedTimer>
#include <QStyleOptionButton>
#include <QTest>
#include <cmath>

namespace {

constexpr double kNoRange = std::numeric_limits<double>::quiet_NaN();

void addDesignRow(const char *name, const QRect &place, const char *hint = "", double minimum = kNoRange,
                  double maximum = kNoRange, bool repeats = false)
{
    QTest::newRow(name) << QString::fromLatin1(name) << place << QString::fromLatin1(hint) << minimum << maximum
                        << repeats;
}

void addArrowRow(const char *name, const QPoint &layout, const QPoint &inLayout)
{
    addDesignRow(name, QRect(layout + inLayout, QSize(32, 33)), "", kNoRange, kNoRange, true);
}

QWidget *control(const QString &name)
{
    return Control1->findChild<QWidget *>(name);
}

void waitForTheDesignWidth()
{
    QVERIFY(testsupport::waitUntil([] { return Control1->width() == 207 && Control1->ListBox1->width() == 172; }));
}

} // namespace

void ToolsTest::controlsSitAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("repeats");

    // The design's places in the 207-pixel-wide window; a place inside a layout or the group box
    // is added to the place of that container. The six controls that the resize handler sizes are
    // 207 - 35 = 172 wide from the first layout on.
    const QPoint navigator(7, 8);
    const QPoint rotate(124, 8);
    addArrowRow("SBUp", navigator, {22, -5});
    addArrowRow("SBDown", navigator, {22, 54});
    addArrowRow("SBLeft", navigator, {-5, 24});
    addArrowRow("SBRight", navigator, {49, 24});
    addArrowRow("ROTATEUP", rotate, {20, -5});
    addArrowRow("ROTATEDOWN", rotate, {22, 54});
    addArrowRow("ROTATELEFT", rotate, {-5, 24});
    addArrowRow("ROTATERIGHT", rotate, {49, 24});
    addDesignRow("ListBox1", {10, 101, 172, 113}, "Select Object Movement");
    addDesignRow("ListBox2", {10, 218, 172, 103}, "Select Object Movement");
    addDesignRow("ColorPicker1", {10, 329, 85, 62});
    addDesignRow("ColorQuad1", {104, 329, 97, 96});
    addDesignRow("ColorBox1", {10, 400, 87, 23});
    addDesignRow("GRPCOLOR", {8, 428, 172, 62}, "Apply Color to Background or Object");
    addDesignRow("RDBACK", {8 + 10, 428 + 12, 143, 22});
    addDesignRow("RDLIGHT", {8 + 10, 428 + 35, 119, 22});
    addDesignRow("TrackBar1", {8, 493, 172, 24}, "", 0.01, 25);
    addDesignRow("TrackBar2", {8, 520, 172, 24}, "", 0.01, 25);
    addDesignRow("TrackBar3", {8, 548, 172, 24}, "", 0.01, 25);
    addDesignRow("SpinBox1", {4, 577, 93, 22}, "Select Animation Duration", 1, 60);
    addDesignRow("SpinBox2", {120, 576, 80, 22}, "Select Photo Display Duration Time", 1, 360);
    addDesignRow("OpenBtn", {6, 608, 80, 24}, "Select Multiple Photos or mp3 Files to Play");
    addDesignRow("InternetBtn", {118, 608, 80, 24}, "Select Photos on the Internet");
    addDesignRow("SendBtn", {5, 640, 80, 24},
                 "Send Photo to another Device or Desktop on the LAN or WiFi running Glint Wave");
    addDesignRow("HelpBtn", {118, 640, 80, 24}, "Help with Glint Wave");
}

void ToolsTest::controlsSitAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, hint);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(bool, repeats);
    waitForTheDesignWidth();
    QWidget *widget = control(name);
    QVERIFY(widget);

    QCOMPARE(QRect(widget->mapTo(Control1, QPoint(0, 0)), widget->size()), place);
    QCOMPARE(widget->toolTip(), hint);
    // Qt clips a control to each of its containers: it is drawn and clickable whole only inside.
    for (QWidget *inner = widget; inner != Control1; inner = inner->parentWidget())
        QVERIFY2(inner->parentWidget()->rect().contains(inner->geometry()), qPrintable(inner->objectName()));
    // It takes clicks up to its edges (the arrows overlap at their corners, as designed).
    const QRect inWindow = place.adjusted(1, 1, -1, -1);
    const QPoint centre = inWindow.center();
    for (const QPoint &edge : {QPoint(centre.x(), inWindow.top()), QPoint(centre.x(), inWindow.bottom()),
                               QPoint(inWindow.left(), centre.y()), QPoint(inWindow.right(), centre.y())}) {
        QWidget *hit = Control1->childAt(edge);
        QVERIFY2(hit == widget || widget->isAncestorOf(hit), qPrintable(name));
    }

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
    QCOMPARE(arrow && arrow->repeatClick(), repeats);
}

void ToolsTest::heldArrowClicksAgainAndAgain()
{
    waitForTheDesignWidth();
    TGlintwave1 &show = *Glintwave1;
    const float start = show.Layer3D3.position().y();
    auto steps = [&] { return int(std::lround(start - show.Layer3D3.position().y())); };

    QTest::mouseClick(Control1->SBUp, Qt::LeftButton);
    QCOMPARE(steps(), 1);

    QElapsedTimer held;
    QTest::mousePress(Control1->SBUp, Qt::LeftButton);
    held.start();
    QVERIFY(testsupport::waitUntil([&] { return steps() >= 2; }));
    const qint64 firstRepeat = held.elapsed();
    QVERIFY(testsupport::waitUntil([&] { return steps() >= 4; }));
    const qint64 twoMore = held.elapsed() - firstRepeat;
    QTest::mouseRelease(Control1->SBUp, Qt::LeftButton);
    const int afterRelease = steps();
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
    const QImage drawn = group->grab().toImage();
    Control1->RDBACK->show();
    Control1->RDLIGHT->show();
    const qreal ratio = drawn.devicePixelRatio();

    for (QRadioButton *radio : {Control1->RDBACK, Control1->RDLIGHT}) {
        QStyleOptionButton option;
        option.initFrom(radio);
        const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
        // The rows the button draws its circle and its text on, over its whole width.
        const QRect band(radio->x(), radio->y() + indicator.top(), radio->width(), indicator.height());
        const QRgb empty = drawn.pixel(int(band.left() * ratio), int(band.center().y() * ratio));
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x)
                QVERIFY2(drawn.pixel(int(x * ratio), int(y * ratio)) == empty,
                         qPrintable(QStringLiteral("%1 crossed at %2, %3").arg(radio->objectName()).arg(x).arg(y)));
        }
    }
}
