// Open: the dialog, the extension rule, the two lists, the single-file path and the music start.
#include "platform/core/filedialog.h"
#include "platform/scene/animationclock.h"
#include "show/glintwave1.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsupport.h"
#include "tests/tools/toolstest.h"
#include "tools/control1.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using platform::media::TMediaState;

QStringList listed(const auto &list, int count)
{
    // Copies the first count entries of any list that can be indexed, in order.
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(list[size_t(i)]);
    return paths;
}

QStringList inSandbox(const testsupport::Sandbox &sandbox, const QStringList &names)
{
    // Keeps the order of the names, so the expected lists line up with the dialog's answer.
    QStringList paths;
    for (const QString &name : names)
        paths.append(sandbox.filePath(name));
    return paths;
}

// Real files for names ending in .wav (a tone) or .png (a picture); other names stay missing.
void createFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (path.endsWith(QLatin1String(".wav")))
            testfiles::writeWav(path);
        else if (path.endsWith(QLatin1String(".png")))
            testfiles::writePng(path, Qt::red);
    }
}

void setOldLists()
{
    // Two old pictures and two old music files, with CURPATH_CTN 1 and MPLAY_CTN 2, so a test can
    // tell whether Open replaced each list or kept it.
    TGlintwave1 &show = *Glintwave1;
    show.PICTURE_ARR[0] = QStringLiteral("/old/one.png");
    show.PICTURE_ARR[1] = QStringLiteral("/old/two.png");
    show.PICTURE_CTN = 2;
    show.CURPATH_CTN = 1;
    show.MUSIC_ARR[0] = QStringLiteral("/old/one.wav");
    show.MUSIC_ARR[1] = QStringLiteral("/old/two.wav");
    show.MUSIC_CTN = 2;
    show.MPLAY_CTN = 2;
    show.CURRENT_PATH = QStringLiteral("/old/two.png");
}

} // namespace

void ToolsTest::dialogShowsTheTitleAndTheJoinedFilter()
{
    // No answer stands for a cancelled dialog.
    m_dialog.answer = std::nullopt;
    Control1->OpenBtn->click();

    QCOMPARE(m_dialog.shown, 1);
    QCOMPARE(m_dialog.title, QStringLiteral("Use Shift and Control Keys for Multiple Selections"));
    // The two filters reach the dialog as one string, joined with ";|".
    const QString joined = Glintwave1->WKFILTER + QStringLiteral(";|") + Glintwave1->WKFILTER2;
    QCOMPARE(m_dialog.filter, joined);
    QCOMPARE(Control1->OpenDialog1.filter(), joined);
    QVERIFY(m_dialog.multiSelect);
    // It starts on the last entry, the one that shows pictures and music alike.
    QCOMPARE(m_dialog.filterIndex, 16);

    // What the desktop's dialog offers: nine picture entries, then seven music entries.
    const QStringList entries = platform::core::nameFiltersOf(joined);
    QCOMPARE(entries.size(), 16);
    QCOMPARE(entries.at(0), QStringLiteral("Bitmap (*.bmp)"));
    QCOMPARE(entries.at(8), QStringLiteral("All Picture Files (*.bmp *.ico *.jpg *.jpeg *.png *.gif *.tif *.wmp)"));
    QCOMPARE(entries.at(9), QStringLiteral("MP3 (*.mp3)"));
    QCOMPARE(entries.at(14), QStringLiteral("All Audio Files (*.wma *.mid *.rmi *.wav *.mp3 *.mp4)"));
    QCOMPARE(entries.at(15), QStringLiteral("Both File Types (*.bmp *.ico *.jpg *.jpeg *.png *.gif *.tif *.wmp "
                                            "*.wma *.mid *.rmi *.wav *.mp3 *.mp4)"));
}

void ToolsTest::extensionRuleSortsEachPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("music");
    for (const char *extension : {"wav", "rmi", "mp3", "mid", "wma", "mp4"})
        QTest::addRow("%s", extension) << QStringLiteral("/media/song.%1").arg(QLatin1String(extension)) << true;
    QTest::addRow("capitals MP3") << QStringLiteral("/media/SONG.MP3") << true;
    QTest::addRow("mixed case Wav") << QStringLiteral("/media/song.Wav") << true;
    QTest::addRow("capitals JPG") << QStringLiteral("/media/PHOTO.JPG") << false;
    QTest::addRow("no dot") << QStringLiteral("/media/song") << false;
    QTest::addRow("trailing dot") << QStringLiteral("/media/song.") << false;
    QTest::addRow("dot in a folder name") << QStringLiteral("/media/old.mp3/song") << false;
    // Only the text after the last dot counts, so a name that is just ".mp3" is music.
    QTest::addRow("name that is only an extension") << QStringLiteral("/media/.mp3") << true;
    QTest::addRow("music extension before the last dot") << QStringLiteral("/media/song.mp3.txt") << false;
    QTest::addRow("other sound format") << QStringLiteral("/media/song.ogg") << false;
    QTest::addRow("longer word holding an extension") << QStringLiteral("/media/song.mp34") << false;
    QTest::addRow("picture") << QStringLiteral("/media/photo.png") << false;
}

void ToolsTest::extensionRuleSortsEachPath()
{
    QFETCH(QString, path);
    QFETCH(bool, music);
    TGlintwave1 &show = *Glintwave1;
    // A music file comes first, so a path that counts as a picture shows that nothing carries over.
    const QString first = QStringLiteral("/media/first.mp3");
    m_dialog.answer = QStringList{first, path};

    Control1->OpenBtnClick(nullptr);

    if (music) {
        // Both paths go to the music list, and the picture list stays empty.
        QCOMPARE(listed(show.MUSIC_ARR, show.MUSIC_CTN), (QStringList{first, path}));
        QCOMPARE(show.PICTURE_CTN, 0);
    } else {
        QCOMPARE(listed(show.MUSIC_ARR, show.MUSIC_CTN), QStringList{first});
        QCOMPARE(listed(show.PICTURE_ARR, show.PICTURE_CTN), QStringList{path});
    }
}

void ToolsTest::openFillsTheListsOfTheKindsChosen_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QStringList>("music");
    QTest::addColumn<bool>("single");

    QTest::addRow("one picture") << QStringList{"a.png"} << QStringList{} << QStringList{} << true;
    QTest::addRow("one music file") << QStringList{"a.wav"} << QStringList{} << QStringList{"a.wav"} << true;
    QTest::addRow("several pictures") << QStringList{"a.png", "b.png", "c.png"}
                                      << QStringList{"a.png", "b.png", "c.png"} << QStringList{} << false;
    QTest::addRow("several music files") << QStringList{"a.wav", "b.wav"} << QStringList{}
                                         << QStringList{"a.wav", "b.wav"} << false;
    QTest::addRow("pictures and music mixed")
        << QStringList{"a.wav", "a.png", "b.wav", "b.png"} << QStringList{"a.png", "b.png"}
        << QStringList{"a.wav", "b.wav"} << false;
}

void ToolsTest::openFillsTheListsOfTheKindsChosen()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, pictures);
    QFETCH(QStringList, music);
    QFETCH(bool, single);
    TGlintwave1 &show = *Glintwave1;
    testsupport::Sandbox sandbox;
    // Real files, so that a music file can start playing and a picture can load.
    createFiles(inSandbox(sandbox, chosen));
    setOldLists();
    const QStringList oldPictures = listed(show.PICTURE_ARR, 2);
    const QStringList oldMusic = listed(show.MUSIC_ARR, 2);
    show.Sphere1DblClick(nullptr);
    show.close();
    // Lets the centre animation run for 1.5 seconds, so a restart shows at the end as a current
    // time of 0.
    platform::scene::AnimationClock::instance().advance(1.5);
    m_dialog.answer = inSandbox(sandbox, chosen);

    Control1->OpenBtnClick(nullptr);

    // One picture alone goes to the centre rather than to the list, so the old picture list and
    // CURPATH_CTN 1 stay; chosen pictures replace the list and reset CURPATH_CTN to 0.
    if (pictures.isEmpty()) {
        QCOMPARE(listed(show.PICTURE_ARR, show.PICTURE_CTN), oldPictures);
        QCOMPARE(show.CURPATH_CTN, 1);
    } else {
        QCOMPARE(listed(show.PICTURE_ARR, show.PICTURE_CTN), inSandbox(sandbox, pictures));
        QCOMPARE(show.CURPATH_CTN, 0);
    }
    if (music.isEmpty()) {
        QCOMPARE(listed(show.MUSIC_ARR, show.MUSIC_CTN), oldMusic);
        // Without chosen music the old list and its count stay, and the player is given no file.
        QCOMPARE(show.MPLAY_CTN, 2);
        QVERIFY(show.MediaPlayer1.fileName().isEmpty());
    } else {
        // The new list starts over, and its first file plays at once.
        QCOMPARE(listed(show.MUSIC_ARR, show.MUSIC_CTN), inSandbox(sandbox, music));
        QCOMPARE(show.MPLAY_CTN, 1);
        QCOMPARE(show.MediaPlayer1.fileName(), sandbox.filePath(music.first()));
    }
    // Open leaves CURRENT_PATH as setOldLists set it, in every row.
    QCOMPARE(show.CURRENT_PATH, QStringLiteral("/old/two.png"));

    // One file shows the hidden show window, whose show handler puts the cube into the centre;
    // several files restart the centre animation and put the cube there without showing it.
    QCOMPARE(show.isVisible(), single);
    QCOMPARE(show.TethMangr1.enabled(), single);
    QCOMPARE(show.Cube1.parent(), &show.Layer3D3);
    QCOMPARE(show.SHAPE_FLG, 0);
    // A current time of 0 shows the animation was restarted, which happens only when several files
    // are chosen.
    QCOMPARE(show.FloatAnimation1.currentTime() == 0, !single);
}

void ToolsTest::singlePictureGoesOntoTheCentreAndShowsTheHiddenShowWindow()
{
    TGlintwave1 &show = *Glintwave1;
    testsupport::Sandbox sandbox;
    const QString picture = sandbox.filePath(QStringLiteral("blue.png"));
    testfiles::writePng(picture, Qt::blue);
    show.Sphere1DblClick(nullptr);
    show.close();
    QVERIFY(!show.isVisible());
    m_dialog.answer = QStringList{picture};

    Control1->OpenBtnClick(nullptr);

    // Loaded onto the sphere, then the show handler took the sphere back into the row.
    QCOMPARE(show.LightMaterialSource2.texture().pixel(0, 0), QColor(Qt::blue).rgb());
    QCOMPARE(show.Sphere1.parent(), &show.Form3D);
    QVERIFY(show.isVisible());
    QCOMPARE(show.Cube1.parent(), &show.Layer3D3);
    // A single picture adds nothing to the picture list.
    QCOMPARE(show.PICTURE_CTN, 0);
    QVERIFY(show.CURRENT_PATH.isEmpty());
}

void ToolsTest::everyOpenStartsTheNextListedMusicFile_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("nextFile");
    QTest::addColumn<int>("playedBefore");
    QTest::addColumn<bool>("playerBusy");
    QTest::addColumn<bool>("starts");

    // The next file starts only when it is there as a file, a link included, the player is idle
    // and not every listed file has started yet.
    QTest::addRow("cancel, next file there, player idle") << false << "b.wav" << 1 << false << true;
    QTest::addRow("confirmed picture, next file there") << true << "b.wav" << 1 << false << true;
    QTest::addRow("next file reached through a link") << false << "link.wav" << 1 << false << true;
    QTest::addRow("next file behind a broken link") << false << "broken.wav" << 1 << false << false;
    QTest::addRow("next file missing") << false << "missing.wav" << 1 << false << false;
    QTest::addRow("next file is a folder") << false << "folder.wav" << 1 << false << false;
    QTest::addRow("player playing") << false << "b.wav" << 1 << true << false;
    QTest::addRow("every file started") << false << "b.wav" << 2 << false << false;
}

void ToolsTest::everyOpenStartsTheNextListedMusicFile()
{
    QFETCH(bool, confirmed);
    QFETCH(QString, nextFile);
    QFETCH(int, playedBefore);
    QFETCH(bool, playerBusy);
    QFETCH(bool, starts);
    TGlintwave1 &show = *Glintwave1;
    testsupport::Sandbox sandbox;
    // busy.wav is separate from the listed files, so a busy player's file can be told apart from a
    // newly started one.
    for (const char *name : {"a.wav", "b.wav", "busy.wav"})
        testfiles::writeWav(sandbox.filePath(QLatin1String(name)));
    testfiles::writePng(sandbox.filePath(QStringLiteral("picture.png")), Qt::green);
    // link.wav leads to b.wav, broken.wav leads to gone.wav, which is never written, and
    // folder.wav is a directory.
    QVERIFY(QFile::link(sandbox.filePath(QStringLiteral("b.wav")), sandbox.filePath(QStringLiteral("link.wav"))));
    QVERIFY(QFile::link(sandbox.filePath(QStringLiteral("gone.wav")), sandbox.filePath(QStringLiteral("broken.wav"))));
    QVERIFY(QDir(sandbox.path()).mkdir(QStringLiteral("folder.wav")));

    show.MUSIC_ARR[0] = sandbox.filePath(QStringLiteral("a.wav"));
    show.MUSIC_ARR[1] = sandbox.filePath(nextFile);
    show.MUSIC_CTN = 2;
    // MPLAY_CTN counts the files already started: 1 makes MUSIC_ARR[1] the next, and 2 means both
    // have started.
    show.MPLAY_CTN = playedBefore;
    const QString busy = sandbox.filePath(QStringLiteral("busy.wav"));
    if (playerBusy) {
        show.MediaPlayer1.setFileName(busy);
        show.MediaPlayer1.play();
        QCOMPARE(show.MediaPlayer1.state(), TMediaState::Playing);
    }
    // A confirmed picture shows that opening a picture leaves the music list alone and still
    // starts the next file.
    if (confirmed)
        m_dialog.answer = QStringList{sandbox.filePath(QStringLiteral("picture.png"))};
    else
        m_dialog.answer = std::nullopt;

    Control1->OpenBtnClick(nullptr);

    // Open never changes the music list's length here.
    QCOMPARE(show.MUSIC_CTN, 2);
    if (starts) {
        QCOMPARE(show.MediaPlayer1.fileName(), sandbox.filePath(nextFile));
        QCOMPARE(show.MPLAY_CTN, playedBefore + 1);
    } else {
        // When nothing starts, the player keeps the busy file, or has no file at all.
        QCOMPARE(show.MediaPlayer1.fileName(), playerBusy ? busy : QString());
        QCOMPARE(show.MPLAY_CTN, playedBefore);
    }
}

void ToolsTest::selectionOverTheListLimitsKeepsTheFirstOnes_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("music");
    QTest::addColumn<QString>("message");

    // The limits are 193 pictures and 93 music files: 194 leaves 1 out, 105 leaves 12 out, and 200
    // with 100 leaves 7 of each.
    QTest::addRow("both lists exactly full") << 193 << 93 << QString();
    QTest::addRow("one picture too many")
        << 194 << 0 << QStringLiteral("1 picture was left out: the picture list holds at most 193.");
    QTest::addRow("music files over") << 2 << 105
                                      << QStringLiteral(
                                             "12 music files were left out: the music list holds at most 93.");
    QTest::addRow("both over") << 200 << 100
                               << QStringLiteral("7 pictures were left out: the picture list holds at most 193.\n"
                                                 "7 music files were left out: the music list holds at most 93.");
}

void ToolsTest::selectionOverTheListLimitsKeepsTheFirstOnes()
{
    QFETCH(int, pictures);
    QFETCH(int, music);
    QFETCH(QString, message);
    TGlintwave1 &show = *Glintwave1;
    // Music files and pictures take turns while both last, as a mixed selection would.
    QStringList chosen;
    QStringList picturePaths;
    QStringList musicPaths;
    // Runs to the larger count, adding a picture and then a music file while both last.
    for (int i = 0; i < std::max(pictures, music); ++i) {
        if (i < pictures) {
            picturePaths.append(QStringLiteral("/pictures/p%1.jpg").arg(i));
            chosen.append(picturePaths.last());
        }
        if (i < music) {
            musicPaths.append(QStringLiteral("/music/m%1.mp3").arg(i));
            chosen.append(musicPaths.last());
        }
    }
    m_dialog.answer = chosen;
    // The show's timers tick while the message is up: the lists are complete by then.
    QList<int> countsWhileShown;
    // Called while the message is up, so it captures the counts at that moment.
    m_messages.whileShown = [&] {
        countsWhileShown = {show.PICTURE_CTN, show.CURPATH_CTN, show.MUSIC_CTN, show.MPLAY_CTN};
    };

    Control1->OpenBtnClick(nullptr);

    if (!message.isEmpty())
        QCOMPARE(countsWhileShown, (QList<int>{std::min(pictures, 193), 0, std::min(music, 93), 0}));
    QCOMPARE(show.PICTURE_CTN, std::min(pictures, 193));
    QCOMPARE(show.MUSIC_CTN, std::min(music, 93));
    // first() keeps the earliest paths: what goes over the limit is dropped from the end.
    QCOMPARE(listed(show.PICTURE_ARR, show.PICTURE_CTN), picturePaths.first(show.PICTURE_CTN));
    QCOMPARE(listed(show.MUSIC_ARR, show.MUSIC_CTN), musicPaths.first(show.MUSIC_CTN));
    // Within the limits no message is shown at all.
    QCOMPARE(m_messages.messages, message.isEmpty() ? QStringList() : QStringList{message});
}
