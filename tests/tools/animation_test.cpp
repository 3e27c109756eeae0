// The property and curve lists, the animation's duration and the slideshow's interval.
#include "platform/scene/animationclock.h"
#include "show/glintwave1.h"
#include "tests/tools/toolstest.h"
#include "tools/control1.h"

#include <QTest>
#include <QVector3D>

namespace {

using platform::scene::AnimationClock;
using platform::scene::TInterpolationType;

// A click as the user makes it: press and release on the item.
void clickItem(platform::controls::ListBox *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(found.size() == 1);
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

} // namespace

void ToolsTest::itemClickSetsTheCurveOfItsPosition_data()
{
    QTest::addColumn<bool>("propertyList");
    QTest::addColumn<QString>("item");
    QTest::addColumn<TInterpolationType>("curve");

    const std::pair<const char *, TInterpolationType> curveItems[] = {
        {"Linear", TInterpolationType::Linear},
        {"Cubic", TInterpolationType::Cubic},
        {"Back", TInterpolationType::Back},
        {"Bounce", TInterpolationType::Bounce},
        {"Circular", TInterpolationType::Circular},
        {"Elastic", TInterpolationType::Elastic},
        {"Exponential", TInterpolationType::Exponential},
        {"Quadratic", TInterpolationType::Quadratic},
        {"Quartic", TInterpolationType::Quartic},
        {"Quintic", TInterpolationType::Quintic},
        {"Sinusoidal", TInterpolationType::Sinusoidal},
    };
    for (const auto &[item, curve] : curveItems)
        QTest::addRow("curve %s", item) << false << QString::fromLatin1(item) << curve;
    // A property item sets the curve at its own position in the curve list.
    QTest::addRow("property Height, position 0") << true << "Height" << TInterpolationType::Linear;
    QTest::addRow("property RotationAngle.Y, position 5") << true << "RotationAngle.Y" << TInterpolationType::Elastic;
    QTest::addRow("property Scale.X, position 7") << true << "Scale.X" << TInterpolationType::Quadratic;
    QTest::addRow("property Width, position 10") << true << "Width" << TInterpolationType::Sinusoidal;
}

void ToolsTest::itemClickSetsTheCurveOfItsPosition()
{
    QFETCH(bool, propertyList);
    QFETCH(QString, item);
    QFETCH(TInterpolationType, curve);
    platform::scene::FloatAnimation &animation = Glintwave1->FloatAnimation1;
    // Start from a curve that the row does not expect.
    animation.setInterpolation(TInterpolationType::Quadratic == curve ? TInterpolationType::Linear
                                                                      : TInterpolationType::Quadratic);
    AnimationClock::instance().advance(1.0);

    clickItem(propertyList ? Control1->ListBox1 : Control1->ListBox2, item);

    QCOMPARE(animation.interpolation(), curve);
    // The run goes on where it was, on the property it had.
    QCOMPARE(animation.currentTime(), 1.0);
    QCOMPARE(animation.propertyName(), QStringLiteral("RotationAngle.Y"));
    if (propertyList)
        QCOMPARE(Control1->ListBox2->itemIndex(), 0);
}

void ToolsTest::doubleClickRestartsOnTheSelectedProperty()
{
    TGlintwave1 &show = *Glintwave1;
    AnimationClock::instance().advance(1.0);
    QVERIFY(show.Layer3D3.rotationAngle().y() != 0);
    Control1->ListBox1->setItemIndex(1);

    Control1->ListBox1DblClick(nullptr);

    QCOMPARE(show.FloatAnimation1.propertyName(), QStringLiteral("Position.X"));
    QVERIFY(show.FloatAnimation1.enabled() && show.FloatAnimation1.running());
    QCOMPARE(show.FloatAnimation1.currentTime(), 0.0);
    // The turning stopped where a run ends: the inverted run's start value.
    QCOMPARE(show.Layer3D3.rotationAngle().y(), 0.0f);
    const float x = show.Layer3D3.position().x();
    AnimationClock::instance().advance(1.0);
    QVERIFY(show.Layer3D3.position().x() != x);
    QCOMPARE(show.Layer3D3.rotationAngle().y(), 0.0f);
}

void ToolsTest::leavingAScalePropertySetsThatScaleBackToOne_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QVector3D>("scale");
    // A run of the animation ends at 0 and, inverted, begins at 360; the scale components not
    // driven stay 1.
    QTest::addRow("Scale.X to a turn") << "Scale.X"
                                       << "RotationAngle.Y" << QVector3D(1, 1, 1);
    QTest::addRow("Scale.Z to Height") << "Scale.Z"
                                       << "Height" << QVector3D(1, 1, 1);
    QTest::addRow("Scale.Y to Scale.Z: Z begins its run") << "Scale.Y"
                                                          << "Scale.Z" << QVector3D(1, 1, 360);
    QTest::addRow("Scale.X again: restarted") << "Scale.X"
                                              << "Scale.X" << QVector3D(360, 1, 1);
}

void ToolsTest::leavingAScalePropertySetsThatScaleBackToOne()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QVector3D, scale);
    TGlintwave1 &show = *Glintwave1;
    platform::controls::ListBox *list = Control1->ListBox1;
    list->setItemIndex(list->row(list->findItems(from, Qt::MatchExactly).first()));
    Control1->ListBox1DblClick(nullptr);
    AnimationClock::instance().advance(1.0);

    list->setItemIndex(list->row(list->findItems(to, Qt::MatchExactly).first()));
    Control1->ListBox1DblClick(nullptr);

    QCOMPARE(show.FloatAnimation1.propertyName(), to);
    QCOMPARE(show.Layer3D3.scale(), scale);
}

void ToolsTest::doubleClickWithoutSelectionLeavesTheAnimationOff()
{
    TGlintwave1 &show = *Glintwave1;
    Control1->ListBox1->setItemIndex(-1);

    Control1->ListBox1DblClick(nullptr);

    QVERIFY(!show.FloatAnimation1.enabled());
    QCOMPARE(show.FloatAnimation1.propertyName(), QStringLiteral("RotationAngle.Y"));
    // Putting the shapes back into the row switches it on again.
    show.ReSetParents();
    QVERIFY(show.FloatAnimation1.enabled());
}

void ToolsTest::durationChangeKeepsTheRunGoing()
{
    platform::scene::FloatAnimation &animation = Glintwave1->FloatAnimation1;
    AnimationClock::instance().advance(4.0);

    Control1->SpinBox1->setValue(10);

    QCOMPARE(animation.duration(), 10.0f);
    QCOMPARE(animation.currentTime(), 4.0);
    // Under the old duration of 5 s the run would now wrap around to its beginning.
    AnimationClock::instance().advance(2.0);
    QCOMPARE(animation.currentTime(), 6.0);
}

void ToolsTest::slideshowIntervalRestartsOnlyWhenChanged_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("restarts");

    QTest::addRow("same value") << 5 << 5000 << false;
    QTest::addRow("new value") << 6 << 6000 << true;
    QTest::addRow("shortest") << 1 << 1000 << true;
    QTest::addRow("longest") << 360 << 360000 << true;
}

void ToolsTest::slideshowIntervalRestartsOnlyWhenChanged()
{
    QFETCH(int, seconds);
    QFETCH(int, interval);
    QFETCH(bool, restarts);
    platform::core::Timer &timer = Glintwave1->Timer1;
    timer.setEnabled(true);
    // The timer is coarse: a period may end up to 5% early or late. Waiting longer than that
    // tells a period under way from one begun anew.
    QTest::qWait(600);
    const int before = timer.remainingTime();

    // The spin box reports only a change of its value, so the same value reaches the handler directly.
    Control1->SpinBox2->setValue(seconds);
    Control1->SpinBox2Change(nullptr);

    const int after = timer.remainingTime();
    const QString times = QStringLiteral("%1 ms left before, %2 ms after").arg(before).arg(after);
    QCOMPARE(timer.interval(), interval);
    if (restarts)
        QVERIFY2(after >= interval * 95 / 100 - 50 && after <= interval * 105 / 100, qPrintable(times));
    else
        QVERIFY2(after <= before, qPrintable(times));
}
