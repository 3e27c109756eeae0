// The music tick with the real media player: a list played once, in order, with files that
// cannot be played passed over. Each test waits only as long as its short audio files last.
#include "show/glintwave1.h"
#include "tests/support/apptestmain.h"
#include "tests/support/scriptedaudio.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

namespace {

using platform::media::AudioBackendFactory;
using platform::media::TMediaState;
using testsupport::ScriptedAudio;

TGlintwave1 &show()
{
    return *Glintwave1;
}

// Loads the music list straight into the show. Paths go into MUSIC_ARR in order, MUSIC_CTN holds
// their count, and MPLAY_CTN goes back to 0. The tests then read MPLAY_CTN as the number of
// entries the ticks have started so far.
void listMusic(const QStringList &paths)
{
    for (int i = 0; i < paths.size(); ++i)
        show().MUSIC_ARR[size_t(i)] = paths[i];
    show().MUSIC_CTN = int(paths.size());
    show().MPLAY_CTN = 0;
}

// Writes a WAV tone of the given length into the sandbox and returns its path. The length also
// sets how long playedToTheEnd has to wait for the file.
QString writeTone(const testsupport::Sandbox &sandbox, const char *name, double seconds)
{
    const QString path = sandbox.filePath(QLatin1String(name));
    testfiles::writeWav(path, seconds);
    return path;
}

// A slideshow of a red picture, then a blue one.
void listRedAndBluePictures(const testsupport::Sandbox &sandbox)
{
    // Picture 0 is red and picture 1 is blue. With CURPATH_CTN at 0, the first Timer1 tick is
    // expected to show the red one, which the hung-backend test checks on LightMaterialSource1.
    for (int i = 0; i < 2; ++i) {
        show().PICTURE_ARR[size_t(i)] = sandbox.filePath(QStringLiteral("p%1.png").arg(i));
        testfiles::writePng(show().PICTURE_ARR[size_t(i)], i ? Qt::blue : Qt::red);
    }
    show().PICTURE_CTN = 2;
    show().CURPATH_CTN = 0;
}

// Returns true once the player has left Playing, whether the file ended, was stopped or failed to
// load. Returns false if it still plays after 5000 ms.
bool playedToTheEnd()
{
    return testsupport::waitUntil([] { return show().MediaPlayer1.state() != TMediaState::Playing; }, 5000);
}

} // namespace

class MusicTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With both timers switched off, nothing ticks on its own. Each test fires Timer1 for pictures
    // and Timer2 for music itself, so the order of ticks is exact.
    void init()
    {
        testsupport::startProgram();
        show().Timer1.setEnabled(false);
        show().Timer2.setEnabled(false);
    }
    void cleanup() { testsupport::endProgram(); }

    void aListIsPlayedOnceInOrder()
    {
        testsupport::Sandbox sandbox;
        QStringList files;
        for (const char *name : {"one.wav", "two.wav", "three.wav"}) {
            files << sandbox.filePath(QLatin1String(name));
            testfiles::writeWav(files.last(), 0.3);
        }
        listMusic(files);
        QStringList started;
        // Five ticks for three files means the last two ticks find the list used up. A name is
        // recorded only once, and only while its file is playing.
        for (int tick = 0; tick < 5; ++tick) {
            show().Timer2.fire();
            if (show().MediaPlayer1.state() == TMediaState::Playing &&
                !started.contains(show().MediaPlayer1.fileName()))
                started << show().MediaPlayer1.fileName();
            // Each file must end before the next tick, so every tick finds a finished player and
            // moves to the next entry.
            QVERIFY(playedToTheEnd());
        }
        QCOMPARE(started, files);
        // Three files started and two extra ticks: MPLAY_CTN stops at the list length instead of
        // growing.
        QCOMPARE(show().MPLAY_CTN, 3);
        // The end test goes on at every tick, but nothing starts again.
        show().Timer2.fire();
        QVERIFY(show().MediaPlayer1.state() != TMediaState::Playing);
        QCOMPARE(show().MediaPlayer1.fileName(), files.last());
    }

    void aTickWhileTheFileIsStillLoadingLetsItPlay()
    {
        testsupport::Sandbox sandbox;
        const QString first = writeTone(sandbox, "first.wav", 0.5);
        const QString second = writeTone(sandbox, "second.wav", 0.3);
        listMusic({first, second});

        // The first tick starts the first file and sets MPLAY_CTN to 1.
        show().Timer2.fire();
        // The next tick comes before the player has had a chance to load the file.
        show().Timer2.fire();
        // The early second tick must not count the still-loading file as finished: the same file
        // plays and MPLAY_CTN stays 1.
        QCOMPARE(show().MediaPlayer1.fileName(), first);
        QCOMPARE(show().MediaPlayer1.state(), TMediaState::Playing);
        QCOMPARE(show().MPLAY_CTN, 1);
        // A play position above 0 shows the first file really went on, rather than being restarted
        // or dropped by the second tick.
        QVERIFY(testsupport::waitUntil([] { return show().MediaPlayer1.currentTime() > 0; }, 5000));
        QCOMPARE(show().MediaPlayer1.fileName(), first);
    }

    void aFileThePlayerCannotDecodeIsPassedOverInOneTick()
    {
        testsupport::Sandbox sandbox;
        // 4096 bytes of a single repeated value under an .mp3 name give a file the player cannot
        // decode.
        const QString bad = sandbox.filePath(QStringLiteral("noise.mp3"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x5a'));
        file.close();
        const QString good = sandbox.filePath(QStringLiteral("good.wav"));
        testfiles::writeWav(good, 0.3);
        listMusic({bad, good});

        show().Timer2.fire();
        QCOMPARE(show().MPLAY_CTN, 1);
        // The player drops what it cannot decode, without an error.
        QVERIFY(testsupport::waitUntil([] { return show().MediaPlayer1.state() == TMediaState::Unavailable; }, 5000));
        // One tick goes from the undecodable file straight to the good one. An Unavailable player
        // is treated as finished, so MPLAY_CTN reaches 2.
        show().Timer2.fire();
        QCOMPARE(show().MediaPlayer1.fileName(), good);
        QCOMPARE(show().MediaPlayer1.state(), TMediaState::Playing);
        QCOMPARE(show().MPLAY_CTN, 2);
    }

    void closingTheShowWindowStopsTheFileAndTheNextOneFollowsWhileHidden()
    {
        testsupport::Sandbox sandbox;
        // Three seconds long, so the file is surely still playing when the window closes.
        const QString first = writeTone(sandbox, "first.wav", 3);
        const QString second = writeTone(sandbox, "second.wav", 0.3);
        listMusic({first, second});
        show().Timer2.fire();
        QCOMPARE(show().MediaPlayer1.state(), TMediaState::Playing);

        // Closing only hides the show window. The music player is then expected to be Stopped
        // rather than Playing.
        show().close();
        QVERIFY(!show().isVisible());
        QCOMPARE(show().MediaPlayer1.state(), TMediaState::Stopped);
        // The stopped file is not played again: the next tick starts the next one.
        show().Timer2.fire();
        QCOMPARE(show().MediaPlayer1.fileName(), second);
        QCOMPARE(show().MediaPlayer1.state(), TMediaState::Playing);
        // Once the second file ends, another tick starts nothing and leaves the last file name in
        // place.
        QVERIFY(playedToTheEnd());
        show().Timer2.fire();
        QCOMPARE(show().MediaPlayer1.fileName(), second);
        QVERIFY(show().MediaPlayer1.state() != TMediaState::Playing);
    }

    // Each row makes the scripted backend hang in a different call: opening the file, starting it
    // or stopping it.
    void aHungBackendIsPassedOverWhileTheShowGoesOn_data()
    {
        QTest::addColumn<ScriptedAudio::Hang>("hang");
        QTest::newRow("in load") << ScriptedAudio::Hang::InOpen;
        QTest::newRow("in play") << ScriptedAudio::Hang::InPlay;
        QTest::newRow("in stop") << ScriptedAudio::Hang::InStop;
    }

    void aHungBackendIsPassedOverWhileTheShowGoesOn()
    {
        QFETCH(ScriptedAudio::Hang, hang);
        // Never released: the hung call stays behind until the program ends, as a deadlock would.
        static ScriptedAudio audio;
        // The scripted backend replaces the real one for this test only. The scope guard installs
        // nullptr on every way out of the function, including a failed check.
        AudioBackendFactory::install(&audio);
        const auto uninstall = qScopeGuard([] { AudioBackendFactory::install(nullptr); });
        // For InStop the file lasts 5000 ms, so it is still playing when close() stops it. The
        // other rows use 200 ms.
        audio.setLengthMs(hang == ScriptedAudio::Hang::InStop ? 5000 : 200);
        // The audio object is static and hung calls never return, so hanging() keeps counting
        // across rows. The test waits for exactly one more than this.
        const int hungBefore = audio.hanging();

        testsupport::Sandbox sandbox;
        const QString first = writeTone(sandbox, "first.wav", 0.2);
        const QString second = writeTone(sandbox, "second.wav", 0.2);
        listMusic({first, second});
        // Pictures are listed so the Timer1 tick below has something to show while the audio call
        // hangs.
        listRedAndBluePictures(sandbox);

        // The probe tracks the longest stall of the event loop from here to the end of the test.
        testsupport::LoopLatencyProbe probe;
        audio.hangNext(hang);
        show().Timer2.fire();
        QCOMPARE(show().MPLAY_CTN, 1);
        if (hang == ScriptedAudio::Hang::InStop) {
            QVERIFY(testsupport::waitUntil([] { return show().MediaPlayer1.currentTime() > 0; }));
            // Hiding the show window stops the file.
            show().close();
        }
        QVERIFY(testsupport::waitUntil([&] { return audio.hanging() == hungBefore + 1; }));
        // The show goes on while the backend hangs.
        show().Timer1.fire();
        // Red is picture 0, so this proves the picture tick ran while the audio call was still
        // hung.
        QCOMPARE(show().LightMaterialSource1.texture().pixel(0, 0), QColor(Qt::red).rgb());
        if (hang == ScriptedAudio::Hang::InStop) {
            QCOMPARE(show().MediaPlayer1.state(), TMediaState::Stopped);
        } else {
            // Given up within a few seconds, like a file that cannot be decoded.
            QVERIFY(testsupport::waitUntil([] { return show().MediaPlayer1.state() == TMediaState::Unavailable; }));
        }
        // The next music tick must pass over the hung file and start the second one.
        show().Timer2.fire();
        QCOMPARE(show().MediaPlayer1.fileName(), second);
        QCOMPARE(show().MediaPlayer1.state(), TMediaState::Playing);
        QCOMPARE(show().MPLAY_CTN, 2);
        QVERIFY(testsupport::waitUntil([] { return show().MediaPlayer1.currentTime() > 0; }));
        // A hung call that blocked the event loop would show up here as one long gap.
        QVERIFY2(probe.longestGapMs() < testsupport::scaledTimeout(1000),
                 qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(probe.longestGapMs())));
    }

    void theSlideshowGoesOnWhileTheWindowIsHidden()
    {
        testsupport::Sandbox sandbox;
        listRedAndBluePictures(sandbox);
        // After the double-click, a picture tick must reach LightMaterialSource2 and leave
        // Sphere1's tag at 1, even with the window hidden.
        show().Sphere1DblClick(nullptr);
        show().close();
        show().Timer1.fire();
        QCOMPARE(show().LightMaterialSource2.texture().pixel(0, 0), QColor(Qt::red).rgb());
        QCOMPARE(show().Sphere1.tag(), 1);
    }
};

GLINT_APP_TEST_MAIN(MusicTest)

#include "music_test.moc"
