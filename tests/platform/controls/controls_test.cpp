/*
 * Exercises the platform control widgets through Qt Test: each test slot builds controls, drives
 * them with synthesized mouse, key and focus events or with setters, and checks stored values,
 * handler calls and painted pixels. init installs a recording error report before every test row
 * and cleanup removes and empties it. Tests can therefore assert that handler exceptions raised
 * during user input land in the report, while those raised from setters reach the caller. The
 * anonymous-namespace helpers each build one control, attach a given handler and send one input,
 * so a single data-driven test can run the same check across every control kind.
 */
#include "platform/controls/arrowglyph.h"
#include "platform/controls/colorbox.h"
#include "platform/controls/colorquad.h"
#include "platform/controls/cornerbutton.h"
#include "platform/controls/editbox.h"
#include "platform/controls/floattrackbar.h"
#include "platform/controls/gloweffect.h"
#include "platform/controls/huepicker.h"
#include "platform/controls/listbox.h"
#include "platform/controls/speedbutton.h"
#include "platform/controls/spinbox.h"
#include "platform/controls/stylebook.h"
#include "platform/core/errorreport.h"
#include "tests/support/recordingseams.h"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QRegularExpression>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QtTest>
#include <functional>
#include <stdexcept>

using namespace platform::controls;

namespace {

// QVERIFY inside this void helper returns only from the helper; the failure is recorded, but the
// calling test is not stopped by it.
void showAndWait(QWidget &widget)
{
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

// Drags the slider's handle sideways by `dx` pixels, as a user would.
void dragHandle(QSlider *slider, int dx)
{
    // The option mirrors the slider's current state so that subControlRect reports where the style
    // paints the handle right now; a press elsewhere would land on the groove instead of grabbing
    // the handle.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.subControls = QStyle::SC_All;
    const QPoint from =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    const QPoint to = from + QPoint(dx, 0);
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    QTest::mouseMove(slider, to);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
}

// Whether `pixel` is closer to `near` than to `far`; antialiased edges are blends of the two.
bool closerTo(QRgb pixel, QRgb near, QRgb far)
{
    // Sums the per-channel RGB differences and ignores alpha; e.g. pixel (100,100,100) is 30 from
    // (90,90,90) and 300 from (200,200,200), so it counts as closer to the first.
    auto distance = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
    };
    return distance(pixel, near) < distance(pixel, far);
}

// Returns an opaque ARGB value so it can be compared directly with ColorBox::color().
QRgb hsl(float hue, float saturation, float luminance)
{
    return QColor::fromHslF(hue, saturation, luminance, 1.0f).rgba();
}

// Where a press in a ColorQuad of the design size lands in saturation and luminance.
float saturationAt(int x)
{
    // A 97-pixel-wide quad has x from 0 to 96, so the left edge gives saturation 0 and x=96 gives
    // 1; e.g. x=48 gives 0.5.
    return x / 96.0f;
}

float luminanceAt(int y)
{
    // A 96-pixel-high quad has y from 0 to 95, so the top row is luminance 1 and y=95 is 0; e.g.
    // y=10 gives about 0.895.
    return 1.0f - y / 95.0f;
}

// One kind of user input on one control, with `handler` as the control's handler.
using UserInput = void (*)(const std::function<void()> &handler);

// Takes the first QSlider child of the bar and drags its handle 40 pixels to the right.
void dragOnBar(FloatTrackBar &bar)
{
    dragHandle(bar.findChild<QSlider *>(), 40);
}

void arrowKeyOnBar(FloatTrackBar &bar)
{
    // One Right key press moves the inner slider by a single step.
    QTest::keyClick(bar.findChild<QSlider *>(), Qt::Key_Right);
}

using TrackBarInput = void (*)(FloatTrackBar &bar);

// The control lives on this helper's stack and is destroyed when the helper returns. The handler
// is attached only after sizing and showing, so only the input below can trigger it.
void dragTrackBar(const std::function<void()> &handler)
{
    FloatTrackBar bar;
    bar.resize(160, 24);
    showAndWait(bar);
    bar.setOnChange(handler);
    dragOnBar(bar);
}

void arrowKeyOnTrackBar(const std::function<void()> &handler)
{
    FloatTrackBar bar;
    bar.resize(160, 24);
    showAndWait(bar);
    bar.setOnChange(handler);
    arrowKeyOnBar(bar);
}

void clickSpeedButton(const std::function<void()> &handler)
{
    SpeedButton button;
    showAndWait(button);
    button.setOnClick(handler);
    QTest::mouseClick(&button, Qt::LeftButton);
}

void clickCornerButton(const std::function<void()> &handler)
{
    CornerButton button(QStringLiteral("Open"));
    showAndWait(button);
    button.setOnClick(handler);
    QTest::mouseClick(&button, Qt::LeftButton);
}

// The 1 to 60 range leaves room for the Up key to step the value once.
void stepSpinBox(const std::function<void()> &handler)
{
    SpinBox spin;
    spin.setRange(1, 60);
    showAndWait(spin);
    spin.setOnChange(handler);
    QTest::keyClick(&spin, Qt::Key_Up);
}

// Typing alone reports nothing, as anEditBoxReportsAChangeOnlyWhenConfirmedOrLeft shows; the
// Return key confirms the edit and fires the handler.
void confirmEditBox(const std::function<void()> &handler)
{
    EditBox edit;
    showAndWait(edit);
    edit.setOnChange(handler);
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("ABC"));
    QTest::keyClick(&edit, Qt::Key_Return);
}

// QTest::mouseClick with no position clicks at the widget's centre.
void clickHuePicker(const std::function<void()> &handler)
{
    HuePicker picker;
    picker.resize(85, 62);
    showAndWait(picker);
    picker.setOnClick(handler);
    QTest::mouseClick(&picker, Qt::LeftButton);
}

void clickColorQuad(const std::function<void()> &handler)
{
    ColorQuad quad;
    quad.resize(97, 96);
    showAndWait(quad);
    quad.setOnClick(handler);
    QTest::mouseClick(&quad, Qt::LeftButton);
}

// The adapter lambda drops the row argument so the plain UserInput handler fits the item-click
// signature.
void clickListItem(const std::function<void()> &handler)
{
    ListBox list;
    list.addItems({"one", "two"});
    showAndWait(list);
    list.setOnItemClick([handler](int) { handler(); });
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
}

// Sends a plain click, then the double click and a closing release, all on the first row's centre.
void doubleClickListItem(const std::function<void()> &handler)
{
    ListBox list;
    list.addItems({"one", "two"});
    showAndWait(list);
    list.setOnDblClick(handler);
    const QPoint at = list.visualItemRect(list.item(0)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// Registering these types lets the function-pointer types and the enum be used as QTest data
// columns and read back with QFETCH.
Q_DECLARE_METATYPE(UserInput)
Q_DECLARE_METATYPE(TrackBarInput)
Q_DECLARE_METATYPE(ArrowGlyph)

class ControlsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each of its data rows, so handler failures during input
    // are always captured.
    void init() { platform::core::ErrorReport::install(&m_report); }
    void cleanup()
    {
        // Uninstalling and clearing keeps messages from one row out of the next row's comparisons.
        platform::core::ErrorReport::install(nullptr);
        m_report.messages.clear();
    }

    // Each row sets a range and a start value before the handler is attached, then calls setValue
    // once. E.g. the first row has range 0.01 to 1 and start 0.5; setting 0.001 stores 0.01 and
    // runs the handler once. Rows whose clamped result equals the current value expect no handler
    // call.
    void trackBarStoresExactClampedValueBeforeHandler_data()
    {
        QTest::addColumn<float>("min");
        QTest::addColumn<float>("max");
        QTest::addColumn<float>("start");
        QTest::addColumn<float>("set");
        QTest::addColumn<float>("stored");
        QTest::addColumn<bool>("handlerRuns");

        QTest::newRow("below min is clamped to min") << 0.01f << 1.0f << 0.5f << 0.001f << 0.01f << true;
        QTest::newRow("above max is clamped to max") << 0.0f << 10.0f << 5.0f << 12.0f << 10.0f << true;
        QTest::newRow("inside is kept exactly") << 0.0f << 100.0f << 0.0f << 10.0f << 10.0f << true;
        QTest::newRow("between slider steps is kept exactly") << 0.0f << 1.0f << 0.0f << 0.12345f << 0.12345f << true;
        QTest::newRow("same value again runs nothing") << 0.0f << 1.0f << 0.25f << 0.25f << 0.25f << false;
        QTest::newRow("clamped to the min it holds runs nothing") << 0.01f << 1.0f << 0.01f << 0.001f << 0.01f << false;
        QTest::newRow("clamped to the max it holds runs nothing") << 0.0f << 10.0f << 10.0f << 99.0f << 10.0f << false;
    }

    // The == comparisons, rather than QCOMPARE's fuzzy float check, show that the value is stored
    // exactly rather than rounded to a slider step. Printing 9 significant digits shows the full
    // float if the check fails.
    void trackBarStoresExactClampedValueBeforeHandler()
    {
        QFETCH(float, min);
        QFETCH(float, max);
        QFETCH(float, start);
        QFETCH(float, set);
        QFETCH(float, stored);
        QFETCH(bool, handlerRuns);

        FloatTrackBar bar;
        bar.setRange(min, max);
        bar.setValue(start);
        QList<float> seen;
        // Because the handler reads bar.value(), the recorded value proves the new value was
        // stored before the handler ran.
        bar.setOnChange([&] { seen.append(bar.value()); });

        bar.setValue(set);

        QVERIFY2(bar.value() == stored, qPrintable(QString::number(bar.value(), 'g', 9)));
        QCOMPARE(seen.size(), handlerRuns ? 1 : 0);
        if (handlerRuns)
            QVERIFY2(seen.first() == stored, qPrintable(QString::number(seen.first(), 'g', 9)));
    }

    void trackBarNarrowedRangeClampsValue()
    {
        FloatTrackBar bar;
        bar.setRange(0.0f, 10.0f);
        bar.setValue(5.0f);
        QList<float> seen;
        bar.setOnChange([&] { seen.append(bar.value()); });

        // Narrowing the range to 6 to 8 moves the value 5 up to the new minimum 6 and runs the
        // handler once, with the value already updated.
        bar.setRange(6.0f, 8.0f);

        QCOMPARE(bar.value(), 6.0f);
        QCOMPARE(seen, QList<float>{6.0f});
    }

    // An exception from a handler reached through a setter propagates out of setValue instead of
    // going to the report; the value is already 0.5 by the time it is thrown.
    void trackBarHandlerErrorFromSetterReachesCaller()
    {
        FloatTrackBar bar;
        bar.setOnChange([] { throw std::runtime_error("handler failed"); });

        QVERIFY_THROWS_EXCEPTION(std::runtime_error, bar.setValue(0.5f));
        QCOMPARE(bar.value(), 0.5f);
        QVERIFY(m_report.messages.isEmpty());
    }

    // Both inputs run on a visible, sized bar, because the drag needs the handle's painted
    // position and the key click needs a shown slider.
    void trackBarUserInputMovesValueThenRunsHandler_data()
    {
        QTest::addColumn<TrackBarInput>("input");
        QTest::newRow("drag") << TrackBarInput(dragOnBar);
        QTest::newRow("arrow key") << TrackBarInput(arrowKeyOnBar);
    }

    // The handler may run several times during a drag, so only the last recorded value is compared
    // with the final one. The strict bounds show the value left the minimum 2 but did not reach 4.
    void trackBarUserInputMovesValueThenRunsHandler()
    {
        QFETCH(TrackBarInput, input);

        FloatTrackBar bar;
        bar.setRange(2.0f, 4.0f);
        bar.resize(160, 24);
        showAndWait(bar);
        QList<float> seen;
        bar.setOnChange([&] { seen.append(bar.value()); });

        input(bar);

        QVERIFY(bar.value() > 2.0f && bar.value() < 4.0f);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), bar.value());
    }

    // Each row names one helper that builds a control, attaches the given handler and sends one
    // kind of input.
    void userInputHandlerErrorsGoToErrorReport_data()
    {
        QTest::addColumn<UserInput>("input");
        QTest::newRow("track bar drag") << UserInput(dragTrackBar);
        QTest::newRow("track bar key") << UserInput(arrowKeyOnTrackBar);
        QTest::newRow("speed button click") << UserInput(clickSpeedButton);
        QTest::newRow("hue picker click") << UserInput(clickHuePicker);
        QTest::newRow("colour quad click") << UserInput(clickColorQuad);
        QTest::newRow("list item click") << UserInput(clickListItem);
        QTest::newRow("list double click") << UserInput(doubleClickListItem);
        QTest::newRow("corner button click") << UserInput(clickCornerButton);
        QTest::newRow("spin box step") << UserInput(stepSpinBox);
        QTest::newRow("edit box Return") << UserInput(confirmEditBox);
    }

    // A second line edit gives focus somewhere to go. The window must be active before focus
    // changes deliver the focus events the box reacts to.
    void anEditBoxReportsAChangeOnlyWhenConfirmedOrLeft()
    {
        QWidget window;
        auto *edit = new EditBox(&window);
        auto *other = new QLineEdit(&window);
        other->move(0, 40);
        showAndWait(window);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        int changes = 0;
        edit->setOnChange([&] { ++changes; });
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("ABC"));
        QCOMPARE(changes, 0);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(changes, 1);
        // Leaving the box unchanged reports nothing; leaving it edited does.
        other->setFocus();
        QCOMPARE(changes, 1);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("D"));
        other->setFocus();
        // QTRY_COMPARE polls while processing events, so a report delivered after setFocus returns
        // is still counted.
        QTRY_COMPARE(changes, 2);
    }

    // The handler throws only on its first call, so inputs that fire it several times, such as a
    // drag, still yield exactly one message. The comparison shows the exception text reaches the
    // report, and the test keeps running after the input.
    void userInputHandlerErrorsGoToErrorReport()
    {
        QFETCH(UserInput, input);
        bool thrown = false;
        input([&] {
            if (!thrown) {
                thrown = true;
                throw std::runtime_error("handler failed");
            }
        });
        QCOMPARE(m_report.messages, QStringList{"handler failed"});
    }

    // A release at (-20,-20) is outside the 24 by 24 button, so no click is expected. With repeat
    // on, a quick press and release still clicks exactly once.
    void speedButtonClicksOncePerPressAndRelease_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("clicks");
        QTest::newRow("repeat off") << false << QPoint(12, 12) << 1;
        QTest::newRow("repeat on") << true << QPoint(12, 12) << 1;
        QTest::newRow("released off the button") << false << QPoint(-20, -20) << 0;
    }

    void speedButtonClicksOncePerPressAndRelease()
    {
        QFETCH(bool, repeat);
        QFETCH(QPoint, releaseAt);
        QFETCH(int, clicks);

        SpeedButton button;
        button.resize(24, 24);
        button.setGlyph(ArrowGlyph::Up, QSize(12, 10));
        button.setRepeatClick(repeat);
        int count = 0;
        button.setOnClick([&] { ++count; });
        showAndWait(button);

        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(12, 12));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, releaseAt);

        QCOMPARE(count, clicks);
    }

    // Turning repeat on maps to the button's auto-repeat with a 500 ms delay and a 100 ms
    // interval; turning it off clears auto-repeat.
    void speedButtonRepeatSettings()
    {
        SpeedButton button;
        QVERIFY(!button.repeatClick());
        button.setRepeatClick(true);
        QVERIFY(button.autoRepeat());
        QCOMPARE(button.autoRepeatDelay(), 500);
        QCOMPARE(button.autoRepeatInterval(), 100);
        button.setRepeatClick(false);
        QVERIFY(!button.autoRepeat());
    }

    // firstClickMs stays -1 until the first click. The press itself must not click; the click must
    // come from the repeat timer.
    void speedButtonHeldDownClicksAfterDelay()
    {
        SpeedButton button;
        button.resize(24, 24);
        button.setRepeatClick(true);
        QElapsedTimer held;
        qint64 firstClickMs = -1;
        button.setOnClick([&] {
            if (firstClickMs < 0)
                firstClickMs = held.elapsed();
        });
        showAndWait(button);

        held.start();
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(12, 12));
        QCOMPARE(firstClickMs, -1);
        // The 700 ms timeout allows for the 500 ms repeat delay plus scheduling slack.
        QTRY_VERIFY_WITH_TIMEOUT(firstClickMs >= 0, 700);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(12, 12));
        // The 450 ms lower bound leaves 50 ms tolerance below the 500 ms delay, so a click that
        // comes right after the press would fail here.
        QVERIFY2(firstClickMs >= 450, qPrintable(QString::number(firstClickMs)));
    }

    void arrowGlyphPointsItsWay_data()
    {
        QTest::addColumn<ArrowGlyph>("glyph");
        QTest::addColumn<QPointF>("direction");
        QTest::newRow("up") << ArrowGlyph::Up << QPointF(0, -1);
        QTest::newRow("down") << ArrowGlyph::Down << QPointF(0, 1);
        QTest::newRow("left") << ArrowGlyph::Left << QPointF(-1, 0);
        QTest::newRow("right") << ArrowGlyph::Right << QPointF(1, 0);
    }

    void arrowGlyphPointsItsWay()
    {
        QFETCH(ArrowGlyph, glyph);
        QFETCH(QPointF, direction);

        // Wider than high: the chevron fills the box whichever way it points.
        const QRectF box(10, 20, 40, 30);
        const QPolygonF chevron = arrowGlyphPolygon(glyph, box);

        // A chevron is an outline of six points, and the bounding-rect check shows it touches
        // every side of the box.
        QCOMPARE(chevron.size(), 6);
        QCOMPARE(chevron.boundingRect(), box);

        // The tip is the one point furthest along the direction, on the line through the centre.
        auto along = [&](QPointF p) { return QPointF::dotProduct(p - box.center(), direction); };
        const auto tip =
            std::max_element(chevron.begin(), chevron.end(), [&](QPointF a, QPointF b) { return along(a) < along(b); });
        QVERIFY(along(*tip) > 0);
        QCOMPARE(std::count_if(chevron.begin(), chevron.end(),
                               [&](QPointF p) { return qFuzzyCompare(along(p), along(*tip)); }),
                 1);
        // Rotating the direction a quarter turn gives the perpendicular axis, e.g. (0,-1) becomes
        // (1,0). A zero dot product along that axis puts the tip on the centre line; 1e-9 absorbs
        // floating-point error.
        const QPointF across(-direction.y(), direction.x());
        QVERIFY(qAbs(QPointF::dotProduct(*tip - box.center(), across)) < 1e-9);
    }

    void huePickerClickSetsHueOfBox_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("degrees");
        QTest::newRow("left edge is red") << 0 << 0;
        QTest::newRow("middle is cyan") << 42 << 177;
        QTest::newRow("right edge stays below a full turn") << 84 << 355;
    }

    // The quad starts at hue 0.5, so even a click at x=0 must change it.
    void huePickerClickSetsHueOfBox()
    {
        QFETCH(int, x);
        QFETCH(int, degrees);

        QWidget window;
        auto *picker = new HuePicker(&window);
        picker->setGeometry(0, 0, 85, 62);
        auto *quad = new ColorQuad(&window);
        quad->setGeometry(0, 70, 97, 96);
        auto *box = new ColorBox(&window);
        box->setGeometry(100, 70, 30, 30);
        picker->setColorQuad(quad);
        quad->setColorBox(box);
        quad->setHue(0.5f);
        quad->setSaturation(1.0f);
        quad->setLuminance(0.5f);
        int clicks = 0;
        picker->setOnClick([&] { ++clicks; });
        showAndWait(window);

        // y=31 is the vertical middle of the 62-pixel-high picker.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(x, 31));

        const float hue = degrees / 360.0f;
        // QCOMPARE on floats is fuzzy, so the hue only has to match degrees/360 within float
        // precision.
        QCOMPARE(picker->hue(), hue);
        QCOMPARE(quad->hue(), hue);
        // The box shows the new hue with the saturation 1 and luminance 0.5 set above.
        QCOMPARE(box->color(), hsl(hue, 1.0f, 0.5f));
        // The one-degree tolerance covers rounding when the colour passes through 8-bit RGB
        // channels.
        QVERIFY(qAbs(QColor::fromRgba(box->color()).hslHue() - degrees) <= 1);
        QCOMPARE(clicks, 1);
    }

    // Pressing and moving update the box live, but the click handler runs only on release. It must
    // already see the release position's colour, so the box is updated before the handler.
    void colorQuadDragUpdatesBoxAndClickSeesReleaseColour()
    {
        QWidget window;
        auto *quad = new ColorQuad(&window);
        quad->setGeometry(0, 0, 97, 96);
        auto *box = new ColorBox(&window);
        box->setGeometry(100, 0, 30, 30);
        quad->setColorBox(box);
        quad->setHue(0.25f);
        QList<QRgb> seenAtClick;
        quad->setOnClick([&] { seenAtClick.append(box->color()); });
        showAndWait(window);

        QTest::mousePress(quad, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(box->color(), hsl(0.25f, saturationAt(10), luminanceAt(10)));
        QTest::mouseMove(quad, QPoint(50, 60));
        QCOMPARE(box->color(), hsl(0.25f, saturationAt(50), luminanceAt(60)));
        QVERIFY(seenAtClick.isEmpty());
        QTest::mouseRelease(quad, Qt::LeftButton, {}, QPoint(70, 80));

        const QRgb released = hsl(0.25f, saturationAt(70), luminanceAt(80));
        QCOMPARE(seenAtClick, QList<QRgb>{released});
        QCOMPARE(box->color(), released);
        QCOMPARE(quad->saturation(), saturationAt(70));
        QCOMPARE(quad->luminance(), luminanceAt(80));
    }

    // A fresh quad starts at luminance 0.9 and full alpha, and attaching a box pushes the current
    // colour to it at once.
    void colorQuadStartsLightAndOpaque()
    {
        ColorQuad quad;
        ColorBox box;
        quad.setColorBox(&box);
        QCOMPARE(quad.luminance(), 0.9f);
        QCOMPARE(quad.alpha(), 1.0f);
        QCOMPARE(box.color(), quad.color());

        quad.setAlpha(0.5f);
        // Alpha 0.5 times 255 is 127.5, which becomes 128 in the box's colour.
        QCOMPARE(qAlpha(box.color()), 128);
    }

    void releaseOffThePickerIsNoClick_data()
    {
        QTest::addColumn<bool>("onQuad");
        QTest::newRow("hue picker") << false;
        QTest::newRow("colour quad") << true;
    }

    void releaseOffThePickerIsNoClick()
    {
        QFETCH(bool, onQuad);

        QWidget window;
        auto *picker = new HuePicker(&window);
        picker->setGeometry(0, 0, 85, 62);
        auto *quad = new ColorQuad(&window);
        quad->setGeometry(0, 70, 97, 96);
        picker->setColorQuad(quad);
        int clicks = 0;
        picker->setOnClick([&] { ++clicks; });
        quad->setOnClick([&] { ++clicks; });
        showAndWait(window);

        // The static_cast gives both branches of the conditional the same type.
        QWidget *target = onQuad ? static_cast<QWidget *>(quad) : picker;
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(20, 20));
        // x=300 lies past the right edge of both the 85-pixel picker and the 97-pixel quad, so the
        // release is off the control; both handlers feed one counter.
        QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(300, 20));

        QCOMPARE(clicks, 0);
        // The drag still ends where it left the control, at the right-hand end.
        if (onQuad)
            QCOMPARE(quad->saturation(), 1.0f);
        else
            QCOMPARE(picker->hue(), 359 / 360.0f);
    }

    void glowFollowsMouseOverContainer()
    {
        QWidget container;
        auto *button = new SpeedButton(&container);
        button->setGeometry(10, 10, 24, 24);
        // The glow is built with a colour, a softness of 0.9 and an opacity of 1.0, which the
        // getters below must report back.
        auto *glow = new GlowEffect(&container, QColor(0xFF7F50), 0.9f, 1.0f);
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(container.graphicsEffect());
        QVERIFY(shadow);
        QCOMPARE(shadow->color(), QColor(0xFF7F50));
        // A zero offset keeps the shadow centred on the container, so it surrounds it evenly.
        QCOMPARE(shadow->offset(), QPointF(0, 0));
        QVERIFY(shadow->blurRadius() > 0);
        QCOMPARE(glow->colour(), QColor(0xFF7F50));
        QCOMPARE(glow->softness(), 0.9f);
        QCOMPARE(glow->opacity(), 1.0f);
        QVERIFY(!glow->isActive());

        // Enter and leave events are sent straight to the container, so the glow's state can be
        // checked right after each call without running the event loop.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&container, &enter);
        QVERIFY(glow->isActive());
        QVERIFY(shadow->isEnabled());

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&container, &leave);
        QVERIFY(!glow->isActive());
        QVERIFY(!shadow->isEnabled());
    }

    // A release on a different row from the press is no click, and the selection then stays at -1.
    void listBoxItemClickGivesRow_data()
    {
        QTest::addColumn<int>("pressRow");
        QTest::addColumn<int>("releaseRow");
        QTest::addColumn<QList<int>>("clicked");
        QTest::newRow("first row") << 0 << 0 << QList<int>{0};
        QTest::newRow("last row") << 2 << 2 << QList<int>{2};
        QTest::newRow("released on another row is no click") << 0 << 2 << QList<int>{};
    }

    void listBoxItemClickGivesRow()
    {
        QFETCH(int, pressRow);
        QFETCH(int, releaseRow);
        QFETCH(QList<int>, clicked);

        ListBox list;
        list.addItems({"one", "two", "three"});
        QList<int> rows;
        list.setOnItemClick([&](int row) { rows.append(row); });
        showAndWait(list);
        // A freshly filled list has no current row, reported as -1.
        QCOMPARE(list.itemIndex(), -1);

        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(pressRow)).center());
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(releaseRow)).center());

        QCOMPARE(rows, clicked);
        if (!clicked.isEmpty())
            QCOMPARE(list.itemIndex(), clicked.first());
    }

    void listBoxDoubleClickRunsHandlerWithRowSelected()
    {
        ListBox list;
        list.addItems({"one", "two", "three"});
        // The sentinel -2 differs from the -1 meaning no row, so a handler that never ran cannot
        // pass as one that saw no selection.
        int selectedAtDoubleClick = -2;
        list.setOnDblClick([&] { selectedAtDoubleClick = list.itemIndex(); });
        showAndWait(list);

        const QPoint at = list.visualItemRect(list.item(1)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);

        QCOMPARE(selectedAtDoubleClick, 1);
    }

    // Selecting rows from code never runs the item-click handler. selectedItems having size 1
    // after moving from row 2 to row 0 shows the earlier row was deselected, and -1 clears the
    // selection.
    void listBoxSetItemIndexSelectsOneRow()
    {
        ListBox list;
        list.addItems({"one", "two", "three"});
        int clicks = 0;
        list.setOnItemClick([&](int) { ++clicks; });

        list.setItemIndex(2);
        QCOMPARE(list.itemIndex(), 2);
        list.setItemIndex(0);
        QCOMPARE(list.selectedItems().size(), 1);
        QCOMPARE(list.itemIndex(), 0);
        list.setItemIndex(-1);
        QCOMPARE(list.itemIndex(), -1);
        QCOMPARE(clicks, 0);
    }

    void styleBookRoundsCornerButtonsAndSpeedButtons()
    {
        // Any warning matching "parse", in any case, fails the test, so a style sheet that Qt
        // cannot parse during StyleBook::apply is caught.
        QTest::failOnWarning(QRegularExpression("parse", QRegularExpression::CaseInsensitiveOption));

        QWidget window;
        window.resize(207, 200);
        auto *corner = new CornerButton("OK", &window);
        // With no focus, the button paints no focus frame that could change its border pixels.
        corner->setFocusPolicy(Qt::NoFocus);
        corner->setGeometry(20, 20, 80, 26);
        auto *speed = new SpeedButton(&window);
        speed->setGeometry(20, 60, 30, 30);
        // setDown paints the pressed state without any mouse input.
        speed->setDown(true);
        auto *list = new ListBox(&window);
        list->setGeometry(20, 100, 100, 60);
        StyleBook::apply(&window);
        showAndWait(window);

        const QImage shot = window.grab().toImage();
        // (5,5) lies outside every child, so it samples the window background.
        const QRgb background = shot.pixel(5, 5);

        const QRect c = corner->geometry();
        // The border colour is taken at the top edge's midpoint; the other three edge midpoints
        // must match it. Corners closer to the background than to the border show that the corners
        // are rounded. closerTo is used because the corners are antialiased blends.
        const QRgb border = shot.pixel(c.center().x(), c.top());
        QVERIFY(border != background);
        QCOMPARE(shot.pixel(c.center().x(), c.bottom()), border);
        QCOMPARE(shot.pixel(c.left(), c.center().y()), border);
        QCOMPARE(shot.pixel(c.right(), c.center().y()), border);
        QVERIFY(closerTo(shot.pixel(c.topLeft()), background, border));
        QVERIFY(closerTo(shot.pixel(c.bottomRight()), background, border));

        // Held down, the speed button shows a disc: its edge midpoints are shaded, its corners not.
        const QRect s = speed->geometry();
        // The samples are inset by 1 or 2 pixels so they fall inside the disc's shaded edge and
        // inside the unshaded corner area.
        QVERIFY(shot.pixel(s.center().x(), s.top() + 1) != background);
        QVERIFY(shot.pixel(s.left() + 1, s.center().y()) != background);
        QCOMPARE(shot.pixel(s.left() + 2, s.top() + 2), background);
        QCOMPARE(shot.pixel(s.right() - 2, s.bottom() - 2), background);
    }

private:
    // Collects the message text of each handler error reported while it is installed.
    RecordingErrorReport m_report;
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
