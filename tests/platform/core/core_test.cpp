/*
 * Tests the platform core layer: how the Application builds, shows, runs and destroys the
 * program's windows, and how Form, Timer, WorkerPool, the modal loop and the file dialog behave.
 * Three recording windows write each construction, creation, show and destruction to g_log,
 * together with which instance variables are set at that moment. g_script lets a test add steps to
 * those windows' handlers by window name. main registers the three windows with the one
 * Application before any test runs. init installs the recording error report, and cleanup destroys
 * the windows and clears the script and log, so each test starts with no window built.
 */
#include "platform/core/application.h"
#include "platform/core/busywait.h"
#include "platform/core/errorreport.h"
#include "platform/core/filedialog.h"
#include "platform/core/form.h"
#include "platform/core/modalshow.h"
#include "platform/core/platformerror.h"
#include "platform/core/timer.h"
#include "platform/core/widgetevents.h"
#include "platform/core/workerwait.h"
#include "tests/support/recordingseams.h"
#include "tests/support/testsupport.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <functional>
#include <future>
#include <map>

using namespace platform::core;

namespace {

// What the registered windows did, in order, with the instance variables set at that moment.
QStringList g_log;

// Extra steps a test gives a window's handlers, by window name.
struct Script
{
    // Keyed by window name. A name with no entry has no extra step.
    std::map<QString, std::function<void()>> onCreate;
    std::map<QString, std::function<void()>> onShow;
    std::map<QString, std::function<void(bool &)>> onCloseQuery;
};
// Reset to {} in cleanup so one test's steps never reach the next test's windows.
Script g_script;

class MainWindow;
class ToolsWindow;
class AboutWindow;

// The global instance variables of the program's windows, as the application fills them.
MainWindow *g_mainWindow = nullptr;
ToolsWindow *g_toolsWindow = nullptr;
AboutWindow *g_aboutWindow = nullptr;

// Lists the set instance variables in the fixed order Main, Tools, About. For example, with only
// Main and Tools set it gives "[Main Tools]", and with none set it gives "[]".
QString instancesSet()
{
    QStringList set;
    if (g_mainWindow)
        set << QStringLiteral("Main");
    if (g_toolsWindow)
        set << QStringLiteral("Tools");
    if (g_aboutWindow)
        set << QStringLiteral("About");
    return u'[' + set.join(u' ') + u']';
}

// Logs every stage of a window's life so the tests can check the order the Application drives them
// in.
class RecordingForm : public Form
{
public:
    explicit RecordingForm(const QString &name) : m_name(name)
    {
        // Logged before the Application has stored this window in its instance variable, so Main's
        // entry reads "[]" while its created entry reads "[Main]".
        g_log << m_name + QStringLiteral(" constructed ") + instancesSet();
        setOnCreate([this] {
            g_log << m_name + QStringLiteral(" created ") + instancesSet();
            // operator[] inserts an empty std::function for a name without a step, and an empty
            // function tests false, so nothing extra runs.
            if (const auto &step = g_script.onCreate[m_name])
                step();
        });
        setOnShow([this] {
            g_log << m_name + QStringLiteral(" shown");
            if (const auto &step = g_script.onShow[m_name])
                step();
        });
        // Without a step canClose is left as the form passed it.
        setOnCloseQuery([this](bool &canClose) {
            if (const auto &step = g_script.onCloseQuery[m_name])
                step(canClose);
        });
    }
    // Lets destroyFormsDeletesLastFirstAndClearsInstances check the order of deletion.
    ~RecordingForm() override { g_log << m_name + QStringLiteral(" destroyed"); }

private:
    QString m_name;
};

// Each window is its own type so the typed instance variables above can point at it.
class MainWindow : public RecordingForm
{
public:
    MainWindow() : RecordingForm(QStringLiteral("Main")) {}
};

class ToolsWindow : public RecordingForm
{
public:
    ToolsWindow() : RecordingForm(QStringLiteral("Tools")) {}
};

class AboutWindow : public RecordingForm
{
public:
    AboutWindow() : RecordingForm(QStringLiteral("About")) {}
};

// Handlers throw through this so the tests reach the error paths of whatever calls them.
[[noreturn]] void fail(const QString &message)
{
    throw PlatformError(message);
}

// Scripts for Application::run().
using Setup = void (*)();

// The close is queued with a zero delay so it runs from the event loop after the show handler
// returns. With g_mainWindow as context the queued call is dropped if the window is deleted first.
void closeMainWindowOnceShown()
{
    g_script.onShow[QStringLiteral("Main")] = [] {
        QTimer::singleShot(0, g_mainWindow, [] { g_mainWindow->close(); });
    };
}

// asked lives in the mutable lambda. The first query makes it 1, so canClose is false and another
// close is queued. The second makes it 2 and the close goes through, so run() still ends with 0.
void refuseFirstCloseOfMainWindow()
{
    closeMainWindowOnceShown();
    g_script.onCloseQuery[QStringLiteral("Main")] = [asked = 0](bool &canClose) mutable {
        canClose = ++asked > 1;
        if (!canClose)
            QTimer::singleShot(0, g_mainWindow, [] { g_mainWindow->close(); });
    };
}

void failToolsCreation()
{
    g_script.onCreate[QStringLiteral("Tools")] = [] { fail(QStringLiteral("Tools could not load")); };
}

void failMainWindowShow()
{
    g_script.onShow[QStringLiteral("Main")] = [] { fail(QStringLiteral("Main could not show")); };
}

void addRunRow(const char *name, Setup setup, int status, const QStringList &reports)
{
    QTest::newRow(name) << setup << status << reports;
}

// One event that runs a handler, sent twice to the same object, as the event loop would.
using TwiceTriggered = void (*)(const std::function<void()> &handler);

// Escape and A are two separate presses, and each should reach the handler once.
void pressKeyTwice(const std::function<void()> &handler)
{
    Form form;
    form.setOnKeyDown([handler](quint16 &, QChar &, Qt::KeyboardModifiers) { handler(); });
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_A);
}

// fire() runs the handler directly, without the event loop.
void fireTimerTwice(const std::function<void()> &handler)
{
    Timer timer;
    timer.setOnTimer(handler);
    timer.fire();
    timer.fire();
}

// With a 1 ms interval the event loop ticks it. Disabling it on the second tick keeps a third
// error from being reported.
void letTimerTickTwice(const std::function<void()> &handler)
{
    Timer timer(1);
    int ticks = 0;
    timer.setOnTimer([&] {
        if (++ticks == 2)
            timer.setEnabled(false);
        handler();
    });
    QVERIFY(testsupport::waitUntil([&] { return ticks == 2; }));
}

// The form is shown before each close, so both closes act on a visible window whatever the first
// one did.
void closeTwice(const std::function<void()> &handler)
{
    Form form;
    form.setOnCloseQuery([handler](bool &) { handler(); });
    form.show();
    form.close();
    form.show();
    form.close();
}

// The handler is set after show, so only the two resizes count. Each resize goes to a new width,
// so each produces a resize event.
void resizeTwice(const std::function<void()> &handler)
{
    Form form;
    form.setClientSize(200, 100);
    form.show();
    form.setOnResize(handler);
    form.resize(300, 100);
    form.resize(400, 100);
}

void addTriggerRow(const char *name, TwiceTriggered trigger)
{
    QTest::newRow(name) << trigger;
}

void addShowRow(const char *name, const char *steps, int handlerRuns)
{
    QTest::newRow(name) << QString::fromLatin1(steps) << handlerRuns;
}

// NoHandler leaves the close-query handler unset rather than setting one that allows.
enum class CloseAnswer { NoHandler, Allow, Refuse };

void addCloseRow(const char *name, bool main, CloseAnswer answer, bool staysOpen)
{
    QTest::newRow(name) << main << answer << staysOpen;
}

void addKeyRow(const char *name, Qt::Key key, Qt::KeyboardModifiers modifiers, int code, QChar keyChar = {})
{
    QTest::newRow(name) << key << modifiers << code << keyChar;
}

void addAnchorRow(const char *name, Qt::Edges edges, const QList<int> &widths, const QRect &expected)
{
    QTest::newRow(name) << edges << widths << expected;
}

void addIntervalRow(const char *name, int first, int second, bool restarts)
{
    QTest::newRow(name) << first << second << restarts;
}

} // namespace

// Lets function pointers and the enum be used as test data columns and read back with QFETCH.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(TwiceTriggered)
Q_DECLARE_METATYPE(CloseAnswer)

class CoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Handler errors that the platform reports land in m_report.messages for the test to compare.
    void init() { ErrorReport::install(&m_report); }

    // destroyForms deletes the windows and clears their instance variables. That lets the next
    // test's createForms or run build them afresh.
    void cleanup()
    {
        Application::instance()->destroyForms();
        ErrorReport::install(nullptr);
        m_report.messages.clear();
        g_script = {};
        g_log.clear();
    }

    // Each window is constructed only after the previous one's create handler has run. Its
    // instance variable is already set when its own create handler runs.
    void createFormsBuildsEachWindowAfterThePreviousOneIsCreated()
    {
        Application::instance()->createForms();

        const QStringList expected{
            "Main constructed []",
            "Main created [Main]",
            "Tools constructed [Main]",
            "Tools created [Main Tools]",
            "About constructed [Main Tools]",
            "About created [Main Tools About]",
        };
        QCOMPARE(g_log, expected);
        const std::vector<Form *> inOrder{g_mainWindow, g_toolsWindow, g_aboutWindow};
        QVERIFY(Application::instance()->forms() == inOrder);
        // The first registered window is the main form.
        QCOMPARE(Application::instance()->mainForm(), g_mainWindow);
        for (const Form *form : inOrder)
            QVERIFY(!form->isVisible());
    }

    void showMainFormShowsOnlyTheFirstWindow()
    {
        Application::instance()->createForms();
        g_log.clear();

        // The log was cleared before this, so only the show of this call appears.
        Application::instance()->showMainForm();

        QCOMPARE(g_log, QStringList{"Main shown"});
        QVERIFY(g_mainWindow->isVisible());
        QVERIFY(!g_toolsWindow->isVisible());
        QVERIFY(!g_aboutWindow->isVisible());
    }

    // Windows go in reverse order of creation, so About, which was built last, is deleted first.
    void destroyFormsDeletesLastFirstAndClearsInstances()
    {
        Application::instance()->createForms();
        Application::instance()->showMainForm();
        g_log.clear();

        Application::instance()->destroyForms();

        QCOMPARE(g_log, (QStringList{"About destroyed", "Tools destroyed", "Main destroyed"}));
        QCOMPARE(instancesSet(), QStringLiteral("[]"));
        QVERIFY(Application::instance()->forms().empty());
    }

    // Each row gives the steps to install, the status run() must return, and the messages the
    // error report must hold.
    void run_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("reports");

        addRunRow("main window closed ends with 0", closeMainWindowOnceShown, 0, {});
        addRunRow("refused close of the main window keeps running", refuseFirstCloseOfMainWindow, 0, {});
        addRunRow("error of a create handler ends with 1", failToolsCreation, 1, {"Tools could not load"});
        addRunRow("error of the main window's show handler ends with 1", failMainWindowShow, 1,
                  {"Main could not show"});
    }

    void run()
    {
        QFETCH(Setup, setup);
        QFETCH(int, status);
        QFETCH(QStringList, reports);

        // The steps must be installed before run(), which builds the windows and so fires their
        // handlers.
        setup();
        // Ends a run that would otherwise never end, so the fault shows as a wrong status.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);

        // run() builds the windows, shows the main one and returns the event loop's status. An
        // error in a create or show handler ends it with 1 and its message reported once.
        QCOMPARE(Application::instance()->run(), status);
        QCOMPARE(m_report.messages, reports);
    }

    // The failing step throws after the Tools entry is logged, so that entry is the last one.
    // About is never constructed and Main is never shown.
    void runStopsCreatingWindowsAtTheFirstError()
    {
        failToolsCreation();

        QCOMPARE(Application::instance()->run(), 1);

        QCOMPARE(g_log.last(), QStringLiteral("Tools created [Main Tools]"));
        QCOMPARE(g_aboutWindow, nullptr);
        QVERIFY(!g_mainWindow->isVisible());
    }

    void showForm_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("handlerRuns");

        addShowRow("hidden window shows and runs the handler", "show", 1);
        addShowRow("visible window only comes to the front", "show show show", 1);
        addShowRow("hidden again runs the handler again", "show hide show", 2);
    }

    // steps is split on spaces into show and hide actions. A show of an already visible window
    // does not run the handler again.
    void showForm()
    {
        QFETCH(QString, steps);
        QFETCH(int, handlerRuns);

        Form form;
        int runs = 0;
        bool visibleInHandler = true;
        form.setOnShow([&] {
            ++runs;
            // This starts true and is ANDed on each run, so a single run with the window hidden
            // fails the check.
            visibleInHandler = visibleInHandler && form.isVisible();
        });
        for (const QString &step : steps.split(u' ')) {
            if (step == u"show")
                form.showForm();
            else
                form.hide();
        }

        QCOMPARE(runs, handlerRuns);
        QVERIFY(visibleInHandler);
        QVERIFY(form.isVisible());
    }

    // Unlike event handlers, an error from showForm's handler goes to its caller and is not
    // reported. The window is already visible when the handler throws.
    void showHandlerErrorGoesToTheCaller()
    {
        Form form;
        form.setOnShow([] { fail(QStringLiteral("no picture")); });

        QVERIFY_THROWS_EXCEPTION(PlatformError, form.showForm());
        QCOMPARE(m_report.messages, QStringList{});
        QVERIFY(form.isVisible());
    }

    void closing_data()
    {
        QTest::addColumn<bool>("main");
        QTest::addColumn<CloseAnswer>("answer");
        QTest::addColumn<bool>("staysOpen");

        addCloseRow("window without handler hides", false, CloseAnswer::NoHandler, false);
        addCloseRow("window whose handler allows it hides", false, CloseAnswer::Allow, false);
        addCloseRow("window whose handler refuses stays open", false, CloseAnswer::Refuse, true);
        addCloseRow("main window closing ends the program", true, CloseAnswer::Allow, false);
        addCloseRow("main window whose handler refuses goes on", true, CloseAnswer::Refuse, true);
    }

    // close() returns whether the window closed. A handler is asked exactly once per close, and
    // only a main form that really closes emits mainFormClosed.
    void closing()
    {
        QFETCH(bool, main);
        QFETCH(CloseAnswer, answer);
        QFETCH(bool, staysOpen);

        Form form;
        form.setMainForm(main);
        int asked = 0;
        if (answer != CloseAnswer::NoHandler) {
            form.setOnCloseQuery([&](bool &canClose) {
                ++asked;
                canClose = answer == CloseAnswer::Allow;
            });
        }
        QSignalSpy mainClosed(&form, &Form::mainFormClosed);
        form.show();

        QCOMPARE(form.close(), !staysOpen);

        QCOMPARE(form.isVisible(), staysOpen);
        QCOMPARE(asked, answer == CloseAnswer::NoHandler ? 0 : 1);
        QCOMPARE(mainClosed.count(), main && !staysOpen ? 1 : 0);
    }

    void eventHandlerErrorsAreReported_data()
    {
        QTest::addColumn<TwiceTriggered>("trigger");

        addTriggerRow("key press", pressKeyTwice);
        addTriggerRow("timer tick fired by hand", fireTimerTwice);
        addTriggerRow("timer tick of the event loop", letTimerTickTwice);
        addTriggerRow("close query", closeTwice);
        addTriggerRow("resize", resizeTwice);
    }

    // Each trigger makes the throwing handler run twice. runs numbers the messages, so the report
    // must hold both in order.
    void eventHandlerErrorsAreReported()
    {
        QFETCH(TwiceTriggered, trigger);

        int runs = 0;
        trigger([&runs] { fail(QStringLiteral("failure %1").arg(++runs)); });

        // The second event still reaches the handler: the first error did not end anything.
        QCOMPARE(runs, 2);
        QCOMPARE(m_report.messages, (QStringList{"failure 1", "failure 2"}));
    }

    void keyDownCodes_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("code");
        QTest::addColumn<QChar>("keyChar");

        // Keys that type nothing come as Windows virtual-key codes, as form.h's KeyCode lists them.
        addKeyRow("escape", Qt::Key_Escape, {}, 27);
        addKeyRow("return", Qt::Key_Return, {}, 13);
        addKeyRow("keypad enter", Qt::Key_Enter, {}, 13);
        addKeyRow("backspace", Qt::Key_Backspace, {}, 8);
        addKeyRow("delete", Qt::Key_Delete, {}, 46);
        addKeyRow("shift delete", Qt::Key_Delete, Qt::ShiftModifier, 46);
        addKeyRow("left", Qt::Key_Left, {}, 37);
        addKeyRow("up", Qt::Key_Up, {}, 38);
        addKeyRow("right", Qt::Key_Right, {}, 39);
        addKeyRow("down", Qt::Key_Down, {}, 40);
        // With Ctrl the letter comes as its upper-case code, 'A' (65), and keyChar keeps its
        // default null QChar.
        addKeyRow("ctrl with a letter: the letter's code", Qt::Key_A, Qt::ControlModifier, 'A');
        // A key that types a character comes as that character with no code, even where its
        // character code equals a virtual-key code.
        addKeyRow("letter", Qt::Key_A, {}, 0, u'a');
        addKeyRow("digit", Qt::Key_5, {}, 0, u'5');
        addKeyRow("space", Qt::Key_Space, {}, 0, u' ');
        // '.' is 46, the same number as Delete's code above, yet it comes as a character with code
        // 0. Likewise '%' is 37 (Left), '&' is 38 (Up), '\'' is 39 (Right) and '(' is 40 (Down).
        addKeyRow("full stop is not Delete", Qt::Key_Period, {}, 0, u'.');
        addKeyRow("percent sign is not Left", Qt::Key_Percent, {}, 0, u'%');
        addKeyRow("ampersand is not Up", Qt::Key_Ampersand, {}, 0, u'&');
        addKeyRow("apostrophe is not Right", Qt::Key_Apostrophe, {}, 0, u'\'');
        addKeyRow("opening parenthesis is not Down", Qt::Key_ParenLeft, {}, 0, u'(');
    }

    void keyDownCodes()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, code);
        QFETCH(QChar, keyChar);

        // The window's own handler and a control's, through WidgetEvents, get the same. With
        // modifiers the modifier keys come first: the key itself is the last press.
        Form form;
        QList<int> formCodes;
        QList<QChar> formChars;
        form.setOnKeyDown([&](quint16 &k, QChar &c, Qt::KeyboardModifiers) {
            formCodes << k;
            formChars << c;
        });
        QLineEdit field;
        QList<int> fieldCodes;
        QList<QChar> fieldChars;
        // Gives a plain widget the same key handling as a Form.
        auto *fieldKeys = new WidgetEvents(&field);
        fieldKeys->setOnKeyDown([&](quint16 &k, QChar &c, Qt::KeyboardModifiers) {
            fieldCodes << k;
            fieldChars << c;
        });
        form.show();
        field.show();

        QTest::keyClick(&form, key, modifiers);
        QTest::keyClick(&field, key, modifiers);

        // Only the last press is compared, because with modifiers the modifier keys' own presses
        // come first.
        QVERIFY(!formCodes.isEmpty() && !fieldCodes.isEmpty());
        QCOMPARE(formCodes.last(), code);
        QCOMPARE(formChars.last(), keyChar);
        QCOMPARE(fieldCodes.last(), code);
        QCOMPARE(fieldChars.last(), keyChar);
    }

    // Right-anchored: x = width - 20 - 80, so 600 gives 500 and 350 gives 250. Left and right:
    // width = width - 300 - 20, so 600 gives 280 and 350 gives 30. After several resizes only the
    // last width counts: 500 gives 400.
    void anchors_data()
    {
        QTest::addColumn<Qt::Edges>("edges");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QRect>("expected");

        // Child designed at (300, 10) 80 wide in a 400 wide window: 20 from the right edge.
        addAnchorRow("right keeps its distance on widening", Qt::RightEdge, {600}, {500, 10, 80, 20});
        addAnchorRow("right keeps its distance on narrowing", Qt::RightEdge, {350}, {250, 10, 80, 20});
        addAnchorRow("top and right keeps its distance", Qt::TopEdge | Qt::RightEdge, {600}, {500, 10, 80, 20});
        addAnchorRow("right after several resizes", Qt::RightEdge, {600, 450, 500}, {400, 10, 80, 20});
        addAnchorRow("left and right stretches", Qt::LeftEdge | Qt::RightEdge, {600}, {300, 10, 280, 20});
        addAnchorRow("left and right shrinks", Qt::LeftEdge | Qt::RightEdge, {350}, {300, 10, 30, 20});
        addAnchorRow("left stays", Qt::LeftEdge, {600}, {300, 10, 80, 20});
        addAnchorRow("back to the design width", Qt::LeftEdge | Qt::RightEdge, {600, 400}, {300, 10, 80, 20});
    }

    void anchors()
    {
        QFETCH(Qt::Edges, edges);
        QFETCH(QList<int>, widths);
        QFETCH(QRect, expected);

        // Built as the windows build themselves: sized and anchored before they are shown.
        Form form;
        form.setClientSize(400, 300);
        auto *child = new QWidget(&form);
        child->setGeometry(300, 10, 80, 20);
        form.anchor(child, edges);
        form.show();
        // Anchoring and showing alone must not move the child from its designed place.
        QCOMPARE(child->geometry(), QRect(300, 10, 80, 20));

        for (const int width : widths)
            form.resize(width, 300);

        QCOMPARE(form.width(), widths.last());
        QCOMPARE(child->geometry(), expected);
    }

    // The deleted child must not stop the other child from following the edge. Widened to 500,
    // kept moves to 500 - 20 - 80 = 400.
    void deletedAnchoredChildIsForgotten()
    {
        Form form;
        form.setClientSize(400, 300);
        QPointer<QWidget> gone = new QWidget(&form);
        gone->setGeometry(300, 10, 80, 20);
        auto *kept = new QWidget(&form);
        kept->setGeometry(300, 40, 80, 20);
        form.anchor(gone, Qt::RightEdge);
        form.anchor(kept, Qt::RightEdge);
        form.show();

        // QPointer turns null when the child is deleted, leaving the form's anchor record for it
        // dangling unless the form drops it.
        delete gone;
        form.resize(500, 300);

        QCOMPARE(kept->geometry(), QRect(400, 40, 80, 20));
    }

    void setInterval_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("restarts");

        addIntervalRow("same interval keeps counting down", 500, 500, false);
        addIntervalRow("longer interval starts the period anew", 500, 1000, true);
        addIntervalRow("shorter interval starts the period anew", 500, 300, true);
    }

    // The 100 ms sleep makes a restart visible. Kept at 500, at most about 525 - 100 + 1 = 426 ms
    // remain. Restarted at 1000, between 950 - slack and 1051 remain.
    void setInterval()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, restarts);

        Timer timer(first);
        QElapsedTimer clock;
        clock.start();
        QTest::qSleep(100);

        QElapsedTimer sinceSet;
        sinceSet.start();
        timer.setInterval(second);
        const int remaining = timer.remainingTime();
        const int elapsed = int(clock.elapsed());
        // Covers the time between setInterval and the remainingTime reading, which can only lower
        // the remaining time.
        const int slack = int(sinceSet.elapsed()) + 1;

        // A coarse timer may be due up to 5% off its interval (Qt::CoarseTimer).
        if (restarts) {
            QVERIFY2(remaining >= second * 95 / 100 - slack && remaining <= second * 105 / 100 + 1,
                     qPrintable(QString::number(remaining)));
        } else {
            QVERIFY2(remaining <= first * 105 / 100 - elapsed + 1, qPrintable(QString::number(remaining)));
        }
        QCOMPARE(timer.interval(), second);
    }

    // One worker and room for three waiting steps. The first step blocks the worker on the
    // semaphore, and waiting() reaching 0 shows the worker has taken it.
    void aWorkerPoolRefusesWorkPastItsQueueAndDropsWorkNobodyWaitsFor()
    {
        WorkerPool pool(QStringLiteral("test"), 1, 3);
        QSemaphore open;
        pool.start([&open] { open.acquire(); }, nullptr);
        QVERIFY(testsupport::waitUntil([&] { return pool.waiting() == 0; }));
        std::atomic<int> ran{0};

        const auto unwanted = std::make_shared<std::atomic<bool>>(true);
        // The flag turns false after the step is queued, and this step never runs: ran never gets
        // the 1.
        pool.start([&ran] { ran += 1; }, unwanted);
        *unwanted = false;
        // A wait that gives up abandons its step.
        BusyWait wait;
        const auto late = startWork(pool, [&ran] { return ran += 10; });
        // awaitWork with a limit of 10 raises while the worker is still blocked, so the +10 step
        // never runs.
        QVERIFY(!testsupport::raisedMessage([&] { awaitWork(wait, late, 10); }).isEmpty());
        pool.start([&ran] { ran += 100; }, nullptr);
        // Both dropped steps still hold their places in the queue, so the +100 step makes three.
        QCOMPARE(pool.waiting(), 3);
        QVERIFY(!testsupport::raisedMessage([&] { pool.start([] {}, nullptr); }).isEmpty());

        open.release();
        pool.waitForDone();
        // Only the +100 step ran after the semaphore opened.
        QCOMPARE(ran.load(), 100);
        QCOMPARE(pool.waiting(), 0);
    }

    // The running step finishes and adds 1, the queued +10 step is dropped, and the +100 step is
    // refused.
    void aClosedWorkerPoolEndsWhatRunsDropsWhatWaitsAndTakesNoMore()
    {
        WorkerPool pool(QStringLiteral("test"), 1, 3);
        QSemaphore open;
        std::atomic<int> ran{0};
        pool.start(
            [&] {
                open.acquire();
                ran += 1;
            },
            nullptr);
        QVERIFY(testsupport::waitUntil([&] { return pool.waiting() == 0; }));
        pool.start([&ran] { ran += 10; }, nullptr);

        // Closed on another thread, since it blocks until the running step has ended.
        auto closing = std::async(std::launch::async, [&pool] { pool.close(); });
        const QString refused = QStringLiteral("The test pool takes no more work");
        // start() is retried until it raises the refusal, which shows close() has begun on the
        // other thread. The message names the pool.
        QVERIFY(testsupport::waitUntil([&] {
            return testsupport::raisedMessage([&] { pool.start([&ran] { ran += 100; }, nullptr); }) == refused;
        }));
        open.release();
        closing.wait();
        QCOMPARE(ran.load(), 1);
        QCOMPARE(pool.waiting(), 0);
    }

    // remainingTime() gives -1 for a timer that is not running. setInterval must not start it.
    void setIntervalLeavesAStoppedTimerStopped()
    {
        Timer timer(500);
        timer.setEnabled(false);

        timer.setInterval(800);

        QCOMPARE(timer.remainingTime(), -1);
        QVERIFY(!timer.enabled());
        // Switched on, it runs with the new interval.
        QElapsedTimer sinceStart;
        sinceStart.start();
        timer.setEnabled(true);
        // The new interval of 800 applies once the timer is enabled, less the 5% a coarse timer
        // may fire early.
        QVERIFY(timer.remainingTime() >= 800 * 95 / 100 - 1 - int(sinceStart.elapsed()));
    }

    void modalVisitEndsOnlyWhenTheWindowCloses_data()
    {
        QTest::addColumn<bool>("minimiseFirst");
        QTest::addRow("closed") << false;
        QTest::addRow("minimised, then closed") << true;
    }
    // The queued call runs inside showModal's loop. The order of steps shows whether showModal
    // returned before the window closed.
    void modalVisitEndsOnlyWhenTheWindowCloses()
    {
        QFETCH(bool, minimiseFirst);
        Form modal;
        QStringList steps;
        QTimer::singleShot(0, &modal, [&] {
            steps << QStringLiteral("shown");
            if (minimiseFirst) {
                modal.showMinimized();
                // Minimising sends a hide event while the window stays visible; without a window
                // manager none comes, so the test sends it as the desktop would.
                QHideEvent minimised;
                QCoreApplication::sendEvent(&modal, &minimised);
                QVERIFY(modal.isVisible());
                // Queued from within the loop, so it runs only if showModal is still waiting after
                // the hide event.
                QTimer::singleShot(0, &modal, [&] {
                    steps << QStringLiteral("still waiting");
                    modal.close();
                });
            } else {
                modal.close();
            }
        });

        ModalShow::desktop().showModal(modal);
        steps << QStringLiteral("returned");

        QCOMPARE(steps, minimiseFirst ? (QStringList{"shown", "still waiting", "returned"})
                                      : (QStringList{"shown", "returned"}));
        QVERIFY(!modal.isVisible());
    }

    void desktopFileDialogStartsOnTheGivenEntry_data()
    {
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("shown");
        QTest::addRow("first") << 1 << "Bitmap (*.bmp)";
        QTest::addRow("last") << 3 << "Both File Types (*.bmp *.mp3)";
        QTest::addRow("past the last: the last") << 9 << "Both File Types (*.bmp *.mp3)";
    }
    // The poll timer finds the modal QFileDialog every 10 ms, records which filter it started on
    // and rejects it, so choose returns nothing.
    void desktopFileDialogStartsOnTheGivenEntry()
    {
        QFETCH(int, filterIndex);
        QFETCH(QString, shown);
        QString started;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                started = dialog->selectedNameFilter();
                dialog->reject();
            }
        });
        poll.start(10);

        // Each "name | patterns;" entry becomes "name (patterns)". The index counts from 1, and
        // one past the last entry falls back to the last.
        const auto chosen = FileDialog::desktop().choose(
            QStringLiteral("title"), QStringLiteral("Bitmap | *.bmp;|MP3 | *.mp3;|Both File Types | *.bmp;*.mp3"),
            filterIndex, true);

        QVERIFY(!chosen);
        QCOMPARE(started, shown);
    }

private:
    // Installed by init and cleared in cleanup.
    RecordingErrorReport m_report;
};

int main(int argc, char **argv)
{
    // One application per process: every test shares it, and it knows the program's windows
    // from the start, as the real program's start-up registers them.
    Application app(argc, argv);
    // The order of registration sets the order of creation and makes the first window the main
    // form.
    app.createForm(&g_mainWindow);
    app.createForm(&g_toolsWindow);
    app.createForm(&g_aboutWindow);

    CoreTest test;
    // Hands the process arguments to QtTest, so test selection and output options given on the
    // command line still apply.
    return QTest::qExec(&test, argc, argv);
}

#include "core_test.moc"
