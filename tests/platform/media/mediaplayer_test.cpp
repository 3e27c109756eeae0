/*
 * Tests MediaPlayer on files written into a sandbox and on ScriptedAudio, a backend whose next
 * call can be made to hang. Loading and playing run asynchronously, so each test polls the player
 * with testsupport::waitUntil, which returns false once its time runs out. Times are TMediaTime
 * ticks, 10,000,000 to a second. Data rows cover several formats, unplayable inputs and one file
 * replacing another; the hang tests check that a stuck backend is given up without stalling the
 * event loop, and that a separate program whose backend hangs still exits with code 0.
 */
#include "platform/media/mediaplayer.h"
#include "tests/support/scriptedaudio.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <cmath>

using platform::media::AudioBackendFactory;
using platform::media::MediaPlayer;
using platform::media::TMediaState;
using platform::media::TMediaTime;
using testsupport::ScriptedAudio;

namespace {

// 10,000,000 ticks a second makes one tick 100 ns; ticksPerMs is that divided by 1000.
constexpr TMediaTime ticksPerSecond = 10'000'000;
constexpr TMediaTime ticksPerMs = 10'000;
// A poll tick of the windows; a failed file must show as not playing within it.
constexpr int pollTickMs = 3000;
// Loading a local file and playing a second of audio fit well within this.
constexpr int playTimeoutMs = 10000;

enum class AudioFormat { Wav, Au, Mp3 };

// An MP3 with no length in its header, made by sox; false where sox or its MP3 writer is missing.
bool writeMp3(const QString &path, double seconds)
{
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty())
        return false;
    QProcess process;
    // sox reads no input (-n) and synthesizes a 440 Hz sine of the given length, 44100 Hz mono; it
    // picks the output format from the path's extension.
    process.start(sox, {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                        QStringLiteral("1"), path, QStringLiteral("synth"), QString::number(seconds),
                        QStringLiteral("sine"), QStringLiteral("440")});
    // A failed or missing encoder gives false, which the caller turns into a skip rather than a
    // failure.
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
           QFileInfo(path).size() > 0;
}

void expectNoMedia(const MediaPlayer &player)
{
    // The no-media state that every failure path must reach: Unavailable, with time and duration
    // both zero.
    QCOMPARE(player.state(), TMediaState::Unavailable);
    QCOMPARE(player.currentTime(), TMediaTime(0));
    QCOMPARE(player.duration(), TMediaTime(0));
}

} // namespace

class MediaPlayerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void holdsNoMediaAtStart();
    void playsFileToItsEnd_data();
    void playsFileToItsEnd();
    void stopEndsPlaybackAndPlayStartsAgain();
    void stopWhileLoadingKeepsItStopped();
    void unplayableFileLeavesNoMedia_data();
    void unplayableFileLeavesNoMedia();
    void newFileReplacesOldMedia_data();
    void newFileReplacesOldMedia();
    void fileSetAgainIsReadAfresh();
    void aBackendThatHangsIsGivenUp_data();
    void aBackendThatHangsIsGivenUp();
    void theProgramEndsWhileABackendHangs_data();
    void theProgramEndsWhileABackendHangs();

private:
    // One sandbox serves every test and row, so files from earlier tests stay; each test rewrites
    // the files it plays, and the missing-file rows rely on nothing here ever writing missing.wav.
    testsupport::Sandbox m_sandbox;
};

void MediaPlayerTest::holdsNoMediaAtStart()
{
    MediaPlayer player;
    QVERIFY(player.fileName().isEmpty());
    expectNoMedia(player);

    // Neither play() nor stop() may bring anything into being without a file.
    player.play();
    expectNoMedia(player);
    player.stop();
    expectNoMedia(player);
}

void MediaPlayerTest::playsFileToItsEnd_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<AudioFormat>("format");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("toleranceMs");

    // The tolerance bounds duration against seconds: 0.7 s expects 7,000,000 ticks, give or take 2
    // ms, that is 20,000 ticks.
    QTest::newRow("wav") << "tone.wav" << AudioFormat::Wav << 0.7 << 2;
    // GStreamer reports the end a millisecond short of the length it announced.
    QTest::newRow("au, end reported short of its length") << "tone.au" << AudioFormat::Au << 0.6 << 2;
    // The backend may learn the length only at the end; the encoder pads about 25 ms.
    QTest::newRow("mp3") << "tone.mp3" << AudioFormat::Mp3 << 0.6 << 80;
}

void MediaPlayerTest::playsFileToItsEnd()
{
    QFETCH(QString, name);
    QFETCH(AudioFormat, format);
    QFETCH(double, seconds);
    QFETCH(int, toleranceMs);

    const QString path = m_sandbox.filePath(name);
    if (format == AudioFormat::Wav)
        testfiles::writeWav(path, seconds);
    else if (format == AudioFormat::Au)
        testfiles::writeAu(path, seconds);
    else if (!writeMp3(path, seconds))
        QSKIP("sox cannot write MP3 here");

    MediaPlayer player;
    player.setFileName(path);
    QCOMPARE(player.fileName(), path);
    // Before loading has finished: play() is remembered, and a file still loading is not at its
    // end, whatever the backend knows of its length yet.
    player.play();
    QCOMPARE(player.state(), TMediaState::Playing);
    QVERIFY(player.currentTime() != player.duration());

    TMediaTime previous = 0;
    bool timeWentBack = false;
    bool stoppedMidway = false;
    bool passedDuration = false;
    bool sawProgress = false;
    // While the player reports Playing, the time must never go back and never pass a known
    // duration; the first sample that is not Playing ends the wait, and at that moment the time
    // must equal the duration.
    const bool ended = testsupport::waitUntil(
        [&] {
            const TMediaTime now = player.currentTime();
            const TMediaTime length = player.duration();
            const TMediaState state = player.state();
            if (state == TMediaState::Playing) {
                timeWentBack |= now < previous;
                passedDuration |= length > 0 && now > length;
                sawProgress |= now > 0;
                previous = now;
                return false;
            }
            stoppedMidway |= now != length;
            return true;
        },
        playTimeoutMs);

    QVERIFY(ended);
    QVERIFY(sawProgress);
    QVERIFY(!timeWentBack);
    QVERIFY(!passedDuration);
    QVERIFY(!stoppedMidway);
    QCOMPARE(player.state(), TMediaState::Stopped);
    QCOMPARE(player.currentTime(), player.duration());
    // For the MP3 row, 0.6 s gives 6,000,000 ticks and 80 ms gives 800,000, so any duration from
    // 5,200,000 to 6,800,000 passes.
    const TMediaTime expected = std::llround(seconds * ticksPerSecond);
    QVERIFY2(std::abs(player.duration() - expected) <= toleranceMs * ticksPerMs,
             qPrintable(QStringLiteral("duration %1 ms").arg(player.duration() / ticksPerMs)));
}

void MediaPlayerTest::stopEndsPlaybackAndPlayStartsAgain()
{
    const QString path = m_sandbox.filePath("stop.wav");
    testfiles::writeWav(path, 1.0);

    MediaPlayer player;
    player.setFileName(path);
    player.play();
    // 200 ms, that is 2,000,000 ticks, into a file of one second, so stop() interrupts real
    // playback.
    QVERIFY(testsupport::waitUntil([&] { return player.currentTime() >= 200 * ticksPerMs; }, playTimeoutMs));
    QCOMPARE(player.state(), TMediaState::Playing);

    player.stop();
    QCOMPARE(player.state(), TMediaState::Stopped);
    // stop() rewinds to zero at once but keeps the length already learned, one second.
    QCOMPARE(player.currentTime(), TMediaTime(0));
    QCOMPARE(player.duration(), TMediaTime(ticksPerSecond));

    // Playing again after a stop starts the file over and reports Playing at once.
    player.play();
    QCOMPARE(player.state(), TMediaState::Playing);
    QVERIFY(testsupport::waitUntil([&] { return player.currentTime() > 0; }, playTimeoutMs));
    QCOMPARE(player.state(), TMediaState::Playing);
    player.stop();
    QCOMPARE(player.state(), TMediaState::Stopped);
}

void MediaPlayerTest::stopWhileLoadingKeepsItStopped()
{
    const QString path = m_sandbox.filePath("early.wav");
    testfiles::writeWav(path, 0.5);

    MediaPlayer player;
    player.setFileName(path);
    player.play();
    // Stopped before loading can have finished; the remembered play() must be dropped.
    player.stop();
    QCOMPARE(player.state(), TMediaState::Stopped);

    // A known duration shows that loading did finish; for the next 300 ms the state must still be
    // Stopped, and the time must still be zero.
    QVERIFY(testsupport::waitUntil([&] { return player.duration() > 0; }, pollTickMs));
    QVERIFY(!testsupport::waitUntil([&] { return player.state() != TMediaState::Stopped; }, 300));
    QCOMPARE(player.currentTime(), TMediaTime(0));
}

void MediaPlayerTest::unplayableFileLeavesNoMedia_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");

    // A fixed seed gives the same noise on every run; each byte is the top eight bits of the
    // running state.
    QByteArray noise(4096, Qt::Uninitialized);
    quint32 seed = 12345;
    for (char &byte : noise) {
        seed = seed * 1664525 + 1013904223;
        byte = static_cast<char>(seed >> 24);
    }
    QTest::newRow("random bytes named .mp3") << "x.mp3" << noise << true;
    QTest::newRow("empty .wav") << "empty.wav" << QByteArray() << true;
    // Only the first 16 bytes of a WAV header, with no sample data after them.
    QTest::newRow("WAV header without samples") << "cut.wav" << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) << true;
    QTest::newRow("missing file") << "missing.wav" << QByteArray() << false;
    // "." names the sandbox folder itself; like the missing file, it is not created.
    QTest::newRow("folder") << "." << QByteArray() << false;
}

void MediaPlayerTest::unplayableFileLeavesNoMedia()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, create);

    const QString path = m_sandbox.filePath(name);
    if (create) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    MediaPlayer player;
    // Every bad input must fail without throwing and show as Unavailable within one poll tick.
    QVERIFY_THROWS_NO_EXCEPTION({
        player.setFileName(path);
        player.play();
        QVERIFY(testsupport::waitUntil([&] { return player.state() == TMediaState::Unavailable; }, pollTickMs));
    });
    expectNoMedia(player);
    QCOMPARE(player.fileName(), path);

    // Stays without media: nothing is left to play.
    player.play();
    expectNoMedia(player);
    // The second play() must not start a fresh load either: the state stays Unavailable for 300
    // ms.
    QVERIFY(!testsupport::waitUntil([&] { return player.state() != TMediaState::Unavailable; }, 300));
}

void MediaPlayerTest::newFileReplacesOldMedia_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("settleFirst");
    QTest::addColumn<QString>("second");
    QTest::addColumn<TMediaState>("expectedState");
    QTest::addColumn<TMediaTime>("expectedDuration");

    // short.wav lasts half a second, 5,000,000 ticks.
    const TMediaTime shortLength = ticksPerSecond / 2;
    QTest::newRow("playing file, then another")
        << "long.wav" << true << "short.wav" << TMediaState::Stopped << shortLength;
    QTest::newRow("playing file, then undecodable")
        << "long.wav" << true << "bad.mp3" << TMediaState::Unavailable << TMediaTime(0);
    QTest::newRow("playing file, then missing")
        << "long.wav" << true << "missing.wav" << TMediaState::Unavailable << TMediaTime(0);
    // An empty name reaches setFileName as a null QString and must leave no media.
    QTest::newRow("playing file, then none") << "long.wav" << true << "" << TMediaState::Unavailable << TMediaTime(0);
    QTest::newRow("playing file, then the same again")
        << "short.wav" << true << "short.wav" << TMediaState::Stopped << shortLength;
    // With settleFirst false the second file is set while the undecodable one may still be
    // loading, so that load's late failure must not mark the new file Unavailable.
    QTest::newRow("undecodable still loading, then a file")
        << "bad.mp3" << false << "short.wav" << TMediaState::Stopped << shortLength;
    QTest::newRow("undecodable dropped, then a file")
        << "bad.mp3" << true << "short.wav" << TMediaState::Stopped << shortLength;
}

void MediaPlayerTest::newFileReplacesOldMedia()
{
    QFETCH(QString, first);
    QFETCH(bool, settleFirst);
    QFETCH(QString, second);
    QFETCH(TMediaState, expectedState);
    QFETCH(TMediaTime, expectedDuration);

    testfiles::writeWav(m_sandbox.filePath("long.wav"), 1.0);
    testfiles::writeWav(m_sandbox.filePath("short.wav"), 0.5);
    QFile bad(m_sandbox.filePath("bad.mp3"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // 2048 copies of one byte, which no decoder accepts.
    bad.write(QByteArray(2048, '\x5a'));
    bad.close();

    MediaPlayer player;
    player.setFileName(m_sandbox.filePath(first));
    player.play();
    if (settleFirst) {
        QVERIFY(testsupport::waitUntil(
            [&] { return player.state() == TMediaState::Unavailable || player.currentTime() > 0; }, playTimeoutMs));
    }

    const QString secondPath = second.isEmpty() ? QString() : m_sandbox.filePath(second);
    player.setFileName(secondPath);
    QCOMPARE(player.fileName(), secondPath);
    // Setting a file stops what was playing, whether the new file is readable or not.
    QVERIFY(player.state() != TMediaState::Playing);
    QCOMPARE(player.currentTime(), TMediaTime(0));

    // Let loading settle, and with it anything the first file still had to report.
    QVERIFY(testsupport::waitUntil([&] { return player.state() == TMediaState::Unavailable || player.duration() > 0; },
                                   pollTickMs));
    // With a condition that is never true this is a plain 300 ms pause; its result is ignored on
    // purpose.
    testsupport::waitUntil([] { return false; }, 300);

    QCOMPARE(player.state(), expectedState);
    QCOMPARE(player.duration(), expectedDuration);
    QCOMPARE(player.currentTime(), TMediaTime(0));

    if (expectedState == TMediaState::Stopped) {
        player.play();
        QVERIFY(testsupport::waitUntil([&] { return player.currentTime() > 0; }, playTimeoutMs));
        QCOMPARE(player.state(), TMediaState::Playing);
    }
}

void MediaPlayerTest::fileSetAgainIsReadAfresh()
{
    const QString path = m_sandbox.filePath("changing.wav");
    testfiles::writeWav(path, 0.5);
    MediaPlayer player;
    player.setFileName(path);
    QVERIFY(testsupport::waitUntil([&] { return player.duration() > 0; }, pollTickMs));
    QCOMPARE(player.duration(), ticksPerSecond / 2);

    // Same path, new contents of one second: setting the name again must reload rather than keep
    // the half-second duration.
    testfiles::writeWav(path, 1.0);
    player.setFileName(path);
    QVERIFY(testsupport::waitUntil([&] { return player.duration() == ticksPerSecond; }, pollTickMs));
}

void MediaPlayerTest::aBackendThatHangsIsGivenUp_data()
{
    QTest::addColumn<ScriptedAudio::Hang>("hang");
    QTest::newRow("in load") << ScriptedAudio::Hang::InOpen;
    QTest::newRow("in play") << ScriptedAudio::Hang::InPlay;
    QTest::newRow("in stop") << ScriptedAudio::Hang::InStop;
}

void MediaPlayerTest::aBackendThatHangsIsGivenUp()
{
    QFETCH(ScriptedAudio::Hang, hang);
    // Static, so it outlives every row; its hang count grows across rows, hence hungBefore.
    static ScriptedAudio audio;
    AudioBackendFactory::install(&audio);
    // Runs on every way out of the test, including a failed check, so later tests do not get the
    // scripted backend.
    const auto uninstall = qScopeGuard([] { AudioBackendFactory::install(nullptr); });
    const int hungBefore = audio.hanging();
    const QString path = m_sandbox.filePath("any.wav");
    testfiles::writeWav(path, 0.1);

    // Tracks the longest time the event loop stood still, checked at the end against a scaled
    // second.
    testsupport::LoopLatencyProbe probe;
    MediaPlayer player;
    audio.hangNext(hang);
    player.setFileName(path);
    player.play();
    // A stop can hang only once playing has begun; stop() itself still reports Stopped at once.
    if (hang == ScriptedAudio::Hang::InStop) {
        QVERIFY(testsupport::waitUntil([&] { return player.currentTime() > 0; }));
        player.stop();
        QCOMPARE(player.state(), TMediaState::Stopped);
    } else {
        // What the player was told stands until the backend is given up.
        QCOMPARE(player.state(), TMediaState::Playing);
    }
    // First the scripted call must be hanging, then the player must have given it up and dropped
    // to no media.
    QVERIFY(testsupport::waitUntil([&] { return audio.hanging() == hungBefore + 1; }));
    QVERIFY(testsupport::waitUntil([&] { return player.state() == TMediaState::Unavailable; }));
    expectNoMedia(player);
    player.play();
    expectNoMedia(player);

    // The next file gets a backend of its own, and plays.
    player.setFileName(path);
    // A fresh backend must play the file through to its end, the time coming to rest at the
    // duration.
    player.play();
    QVERIFY(testsupport::waitUntil([&] { return player.currentTime() > 0; }));
    QVERIFY(testsupport::waitUntil([&] { return player.state() == TMediaState::Stopped; }));
    QCOMPARE(player.currentTime(), player.duration());
    QVERIFY2(probe.longestGapMs() < testsupport::scaledTimeout(1000),
             qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(probe.longestGapMs())));
}

void MediaPlayerTest::theProgramEndsWhileABackendHangs_data()
{
    QTest::addColumn<QString>("hang");
    QTest::newRow("in load") << "open";
    QTest::newRow("in play") << "play";
    QTest::newRow("in stop") << "stop";
}

void MediaPlayerTest::theProgramEndsWhileABackendHangs()
{
    QFETCH(QString, hang);
    const QString path = m_sandbox.filePath("any.wav");
    testfiles::writeWav(path, 0.1);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // The probe's path comes from a string-literal macro; it gets the hang name and a real file.
    program.start(QStringLiteral(GLINT_MEDIA_EXIT_PROBE), {hang, path});
    QVERIFY(program.waitForStarted());
    // A separate process, because only whole-program exit shows whether the hung backend holds it
    // up; the probe returns 2 to 4 when its arguments or waits fail, so only 0 passes.
    const bool ended = program.waitForFinished(testsupport::scaledTimeout(10000));
    if (!ended)
        program.kill();
    QVERIFY2(ended, "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// QTEST_GUILESS_MAIN gives the tests a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(MediaPlayerTest)
#include "mediaplayer_test.moc"
