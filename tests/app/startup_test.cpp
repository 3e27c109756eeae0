// Start-up of the whole program: which windows exist and show, and the state right after it.
#include "browser/geturl1.h"
#include "exchange/setsend1.h"
#include "platform/core/application.h"
#include "show/glintwave1.h"
#include "tests/support/apptestmain.h"
#include "tests/support/testsupport.h"
#include "tools/control1.h"
#include "tools/helpwin1.h"

#include <QDir>
#include <QKeyEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

using testsupport::app;

// Returns the number after "GlintwaveApp1:" in the profile text, or -1. The pattern takes 0 or a
// number without a leading zero, so "GlintwaveApp1:07" or "GlintwaveApp1:" gives -1.
int profileNumber()
{
    static const QRegularExpression pattern(QStringLiteral("^GlintwaveApp1:(0|[1-9][0-9]*)$"));
    const auto match = pattern.match(Glintwave1->TetheringAppProfile1.text());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

// Each test starts the whole program with startProgram and ends it with endProgram, so every test
// sees the state right after start-up.
class StartupTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { testsupport::startProgram(); }
    void cleanup() { testsupport::endProgram(); }

    // Five windows are created, Control1 is the main form, and only Tools and the show window are
    // visible at start.
    void fiveWindowsExistAndOnlyToolsAndShowAreVisible()
    {
        QVERIFY(Control1 && Glintwave1 && GetUrl1 && SetSend1 && HelpWin1);
        QCOMPARE(app().mainForm(), Control1);
        QVERIFY(Control1->isVisible());
        QVERIFY(Glintwave1->isVisible());
        QVERIFY(!GetUrl1->isVisible());
        QVERIFY(!SetSend1->isVisible());
        QVERIFY(!HelpWin1->isVisible());
        QCOMPARE(Control1->windowTitle(), QStringLiteral("Tools"));
        QCOMPARE(Glintwave1->windowTitle(), QStringLiteral("Glint Wave 4"));
    }

    void createHandlersRanInRegistrationOrder()
    {
        // The show window's create handler found the Tools window's swatch and whitened it...
        QCOMPARE(Control1->ColorBox1->color(), QRgb(0xFFFFFFFF));
        QCOMPARE(Glintwave1->Form3D.backgroundColor(), QRgb(0xFFFFFFFF));
        // ...and the help window's found the show window still at its design place.
        QCOMPARE(HelpWin1->pos(), QPoint(50, 50));
        // ROOTPATH follows the current folder, and MAC_FLG, FILE_DELIM and MACAPP_PATH take these
        // values here.
        QCOMPARE(Control1->ROOTPATH, QDir::currentPath());
        QVERIFY(Control1->MAC_FLG);
        QCOMPARE(Control1->FILE_DELIM, QStringLiteral("/"));
        QCOMPARE(Control1->MACAPP_PATH, QStringLiteral("/Applications/Brightcap.app/Contents/MacOS/"));
    }

    // Counters, flags and both path arrays start at zero or empty, and the three held sizes start
    // at 10.
    void showStateRightAfterStartUp()
    {
        TGlintwave1 &show = *Glintwave1;
        QCOMPARE(show.SKIP_FLG, false);
        QCOMPARE(show.PICTURE_CTN, 0);
        QCOMPARE(show.CURPATH_CTN, 0);
        QCOMPARE(show.MUSIC_CTN, 0);
        QCOMPARE(show.MPLAY_CTN, 0);
        QCOMPARE(show.SHAPE_FLG, 0);
        QCOMPARE(show.HLDDEPTH, 10.0f);
        QCOMPARE(show.HLDHEIGHT, 10.0f);
        QCOMPARE(show.HLDWIDTH, 10.0f);
        QVERIFY(show.CURRENT_PATH.isEmpty());
        QCOMPARE(show.CANCEL_FLG, false);
        QVERIFY(
            std::all_of(show.MUSIC_ARR.begin(), show.MUSIC_ARR.end(), [](const QString &s) { return s.isEmpty(); }));
        QVERIFY(std::all_of(show.PICTURE_ARR.begin(), show.PICTURE_ARR.end(),
                            [](const QString &s) { return s.isEmpty(); }));

        // The cube stands in the centre at the held sizes, the track bars show them.
        QCOMPARE(show.Cube1.parent(), &show.Layer3D3);
        QCOMPARE(show.Cube1.tag(), 1);
        QCOMPARE(show.Cube1.width(), 10.0f);
        // The centred cube is Layer3D3's last child.
        QCOMPARE(show.Layer3D3.child(show.Layer3D3.childrenCount() - 1), &show.Cube1);
        for (auto *bar : {Control1->TrackBar1, Control1->TrackBar2, Control1->TrackBar3})
            QCOMPARE(bar->value(), 10.0f);
        // Placing the cube ran ReSetParents, which enables FloatAnimation1.
        QVERIFY(show.FloatAnimation1.enabled());
        QVERIFY(show.FloatAnimation1.running());

        // The 3D text in the row is 1 deep although it was designed 0.3 deep.
        QCOMPARE(show.Text3D1.depth(), 1.0f);
        QCOMPARE(show.Text3D1.text(), QStringLiteral("ABC"));

        // Timer1 drives the slideshow and Timer2 the music, at intervals of 5000 and 3000, and
        // both run from start-up.
        QCOMPARE(show.Timer1.interval(), 5000);
        QCOMPARE(show.Timer2.interval(), 3000);
        QVERIFY(show.Timer1.enabled() && show.Timer2.enabled());

        QVERIFY(show.TethMangr1.enabled());
        QVERIFY(show.TetheringAppProfile1.enabled());
        QCOMPARE(show.TethMangr1.text(), QStringLiteral("Glintwave"));
        // The profile text must carry a number from 0 to 149. The full text is printed when the
        // check fails.
        const int number = profileNumber();
        QVERIFY2(number >= 0 && number <= 149, qPrintable(show.TetheringAppProfile1.text()));

        // The Tools window's list, spin box and radio defaults. RDBACK is checked, so SetLights
        // colours the background and not the lights.
        QCOMPARE(Control1->ListBox1->itemIndex(), 5);
        QCOMPARE(Control1->ListBox2->itemIndex(), 0);
        QCOMPARE(Control1->SpinBox1->value(), 5);
        QCOMPARE(Control1->SpinBox2->value(), 5);
        QVERIFY(Control1->RDBACK->isChecked());
        QVERIFY(!Control1->RDLIGHT->isChecked());
    }

    // Both filters are compared character for character with the texts the file dialogs get.
    void fileDialogFiltersAreTheExactTexts()
    {
        QCOMPARE(Glintwave1->WKFILTER,
                 QStringLiteral("Bitmap | *.bmp;|Icon | *.ico;|Jpg | *.jpg;|Jpeg | *.jpeg;|Png | *.png;|Gif | *.gif;"
                                "|Tif | *.tif;|Wmp | *.wmp;|All Picture Files | "
                                "*.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.wmp"));
        QCOMPARE(
            Glintwave1->WKFILTER2,
            QStringLiteral("MP3 | *.mp3;|WMA | *.wma;|MID | *.mid;|RMI | *.rmi;|WAV | *.wav;|All Audio Files | "
                           "*.wma;*.mid;*.rmi;*.wav;*.mp3;*.mp4|Both File Types | "
                           "*.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.wmp;*.wma;*.mid;*.rmi;*.wav;*.mp3;*.mp4"));
        // Joined for the dialog they give nine picture entries and seven music entries.
        const QString joined = Glintwave1->WKFILTER + QStringLiteral(";|") + Glintwave1->WKFILTER2;
        // WKFILTER's 9 entries give 18 parts and WKFILTER2's 7 give 14. The ";|" between them
        // keeps the count exact: 9 + 7 = 16 entries, which is 32 parts.
        QCOMPARE(joined.split(QLatin1Char('|')).size(), 2 * 16);
    }

    // Escape hides the show window and disables both tethering components, but the sphere stays in
    // the centre. Showing again enables them, puts the cube back in the centre with SHAPE_FLG 0,
    // and gives a valid profile number.
    void escapeHidesTheShowWindowAndShowingAgainPutsTheCubeBack()
    {
        TGlintwave1 &show = *Glintwave1;
        show.Sphere1DblClick(nullptr);
        // The sphere's shape number is 1.
        QCOMPARE(show.SHAPE_FLG, 1);

        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&show, &escape);
        QVERIFY(!show.isVisible());
        QVERIFY(Control1->isVisible());
        QVERIFY(!show.TethMangr1.enabled());
        QVERIFY(!show.TetheringAppProfile1.enabled());
        QCOMPARE(show.Sphere1.parent(), &show.Layer3D3);

        show.showForm();
        QVERIFY(show.isVisible());
        QVERIFY(show.TethMangr1.enabled() && show.TetheringAppProfile1.enabled());
        QCOMPARE(show.SHAPE_FLG, 0);
        QCOMPARE(show.Cube1.parent(), &show.Layer3D3);
        QCOMPARE(show.Sphere1.parent(), &show.Form3D);
        QVERIFY(profileNumber() >= 0);
    }

    // Showing a window that is already visible leaves the marker text and the centred sphere as
    // they are, so no show handler ran.
    void showingAVisibleShowWindowRunsNoShowHandler()
    {
        TGlintwave1 &show = *Glintwave1;
        show.Sphere1DblClick(nullptr);
        show.TetheringAppProfile1.setText(QStringLiteral("marker"));
        show.showForm();
        QCOMPARE(show.TetheringAppProfile1.text(), QStringLiteral("marker"));
        QCOMPARE(show.SHAPE_FLG, 1);
    }

    // Closing the show window emits no mainFormClosed. Closing Tools, the main form, emits it
    // once.
    void closingTheToolsWindowEndsTheProgram()
    {
        QSignalSpy ended(Control1, &platform::core::Form::mainFormClosed);
        QSignalSpy hidden(Glintwave1, &platform::core::Form::mainFormClosed);
        Glintwave1->close();
        QCOMPARE(hidden.count(), 0);
        Control1->close();
        QCOMPARE(ended.count(), 1);
    }

    // 207 is the Tools window's design width. The other rows widen and narrow it.
    void resizingTheToolsWindowSetsSixWidths_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addRow("design width") << 207;
        QTest::addRow("wider") << 320;
        QTest::addRow("narrower") << 202;
    }
    // The six controls keep a width 35 less than the window's, so a 320 window gives 285.
    // HelpBtn's right edge keeps its design distance of 207 - 197 = 10.
    void resizingTheToolsWindowSetsSixWidths()
    {
        QFETCH(int, windowWidth);
        const QList<QWidget *> six{Control1->ListBox1,  Control1->ListBox2,  Control1->GRPCOLOR,
                                   Control1->TrackBar1, Control1->TrackBar2, Control1->TrackBar3};
        Control1->resize(windowWidth, Control1->height());
        // With a window manager the new size reaches the window later, maybe in several steps.
        QVERIFY(testsupport::waitUntil([&] {
            return Control1->width() == windowWidth &&
                   std::all_of(six.begin(), six.end(), [&](QWidget *c) { return c->width() == windowWidth - 35; });
        }));
        for (QWidget *control : six)
            QCOMPARE(control->width(), windowWidth - 35);
        // Right-anchored controls keep their distance to the right edge.
        QCOMPARE(Control1->width() - Control1->HelpBtn->geometry().right(), 207 - (118 + 80 - 1));
    }

    void withoutADisplayTheProgramSaysSoInOneLineAndEndsWithStatusOne_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("said");
        // Without DISPLAY the message says so whether or not xcb is chosen. With a display that
        // does not exist, the message quotes its name.
        QTest::addRow("no display, platform not chosen")
            << QString() << QString() << QStringLiteral("DISPLAY is not set");
        QTest::addRow("no display, X chosen")
            << QStringLiteral("xcb") << QString() << QStringLiteral("DISPLAY is not set");
        QTest::addRow("a display that is not there")
            << QString() << QStringLiteral(":9999") << QStringLiteral("\":9999\"");
    }
    // Starts the program binary as a child process without the test's display. It expects exit
    // code 1, exactly one line on stderr that begins with the fixed prefix and contains the row's
    // text, and nothing on stdout.
    void withoutADisplayTheProgramSaysSoInOneLineAndEndsWithStatusOne()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, said);
        // The tests run under Xvfb: the program is started without the display they have.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Every variable that can name a display or a platform is removed first, so only the row's
        // values reach the child.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(GLINT_PROGRAM), {});
        QVERIFY(program.waitForFinished(testsupport::scaledTimeout(30000)));

        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(errors.count(QLatin1Char('\n')) == 1 && errors.endsWith(QLatin1Char('\n')), qPrintable(errors));
        QVERIFY2(errors.startsWith(QStringLiteral("Glint Wave could not start: ")) && errors.contains(said),
                 qPrintable(errors));
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }

    // Runs the quitwhiledecoding helper on a 6000 by 4000 photo. It must end normally with status
    // 0, and its stderr is printed when it does not.
    void quittingWhilePicturesDecodeStartsNoStepAfterTheApplication()
    {
        // A photo that takes a while to decode, so that decodes still wait when the program ends.
        testsupport::Sandbox sandbox;
        // Random pixels leave JPEG little to compress, so the saved file is large.
        QImage photo(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(photo.scanLine(y)), photo.width());
        const QString path = sandbox.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(photo.save(path));
        QProcess program;
        program.start(QStringLiteral(GLINT_QUIT_WHILE_DECODING), {path});
        QVERIFY(program.waitForFinished(testsupport::scaledTimeout(60000)));
        // The sanitizer builds fail the program on any fault of its teardown.
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, qPrintable(errors));
    }

    // With "/" as the current folder, FormCreate must give ROOTPATH "/" and not a doubled
    // delimiter.
    void rootFolderGivesASingleDelimiter()
    {
        const QString before = QDir::currentPath();
        QDir::setCurrent(QStringLiteral("/"));
        // FormCreate runs again directly, and the current folder is restored before the check so
        // later tests start where they did.
        Control1->FormCreate(nullptr);
        QDir::setCurrent(before);
        QCOMPARE(Control1->ROOTPATH, QStringLiteral("/"));
    }
};

// Builds the test's main around the whole program.
GLINT_APP_TEST_MAIN(StartupTest)

#include "startup_test.moc"
