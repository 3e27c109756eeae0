#include "platform/media/mediaplayer.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <numbers>

using platform::media::MediaPlayer;
using platform::media::TMediaState;
using platform::media::TMediaTime;

namespace {

constexpr TMediaTime ticksPerSecond = 10'000'000;
constexpr TMediaTime ticksPerMs = 10'000;
// A poll tick of the windows; a failed file must show as not playing within it.
constexpr int pollTickMs = 3000;
// Loading a local file and playing a second of audio fit well within this.
constexpr int playTimeoutMs = 10000;

enum class AudioFormat { Wav, Au, Mp3 };

void appendWord(QByteArray &bytes, quint16 value, QSysInfo::Endian order)
{
    char raw[2];
    if (order == QSysInfo::LittleEndian)
        qToLittleEndian(value, raw);
    else
        qToBigEndian(value, raw);
    bytes.append(raw, 2);
}

void appendLong(QByteArray &bytes, quint32 value, QSysInfo::Endian order)
{
    char raw[4];
    if (order == QSysInfo::LittleEndian)
        qToLittleEndian(value, raw);
    else
        qToBigEndian(value, raw);
    bytes.append(raw, 4);
}

// A mono 16-bit PCM file holding a 440 Hz sine, as WAV or as Sun AU.
bool writeTone(const QString &path, double seconds, AudioFormat format = AudioFormat::Wav)
{
    const quint32 rate = 22050;
    const auto order = format == AudioFormat::Wav ? QSysInfo::LittleEndian : QSysInfo::BigEndian;
    const auto frames = static_cast<quint32>(std::lround(seconds * rate));
    QByteArray samples;
    for (quint32 i = 0; i < frames; ++i) {
        const double value = 0.3 * std::sin(2 * std::numbers::pi * 440 * i / rate);
        appendWord(samples, static_cast<quint16>(static_cast<qint16>(std::lround(value * 32767))), order);
    }

    QByteArray bytes;
    if (format == AudioFormat::Wav) {
        bytes.append("RIFF");
        appendLong(bytes, 36 + samples.size(), order);
        bytes.append("WAVEfmt ");
        appendLong(bytes, 16, order);
        appendWord(bytes, 1, order); // PCM
        appendWord(bytes, 1, order); // channels
        appendLong(bytes, rate, order);
        appendLong(bytes, rate * 2, order);
        appendWord(bytes, 2, order); // bytes per frame
        appendWord(bytes, 16, order);
        bytes.append("data");
        appendLong(bytes, samples.size(), order);
    } else {
        bytes.append(".snd");
        appendLong(bytes, 24, order); // header size
        appendLong(bytes, samples.size(), order);
        appendLong(bytes, 3, order); // 16-bit linear PCM
        appendLong(bytes, rate, order);
        appendLong(bytes, 1, order); // channels
    }
    bytes.append(samples);

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An MP3 with no length in its header, made by sox; false where sox or its MP3 writer is missing.
bool writeMp3(const QString &path, double seconds)
{
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty())
        return false;
    QProcess process;
    process.start(sox, {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                        QStringLiteral("1"), path, QStringLiteral("synth"), QString::number(seconds),
                        QStringLiteral("sine"), QStringLiteral("440")});
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
           QFileInfo(path).size() > 0;
}

void expectNoMedia(const MediaPlayer &player)
{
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

private:
    testsupport::Sandbox m_sandbox;
};

void MediaPlayerTest::holdsNoMediaAtStart()
{
    MediaPlayer player;
    QVERIFY(player.fileName().isEmpty());
    expectNoMedia(player);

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
    if (format != AudioFormat::Mp3)
        QVERIFY(writeTone(path, seconds, format));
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
    const TMediaTime expected = std::llround(seconds * ticksPerSecond);
    QVERIFY2(std::abs(player.duration() - expected) <= toleranceMs * ticksPerMs,
             qPrintable(QStringLiteral("duration %1 ms").arg(player.duration() / ticksPerMs)));
}

void MediaPlayerTest::stopEndsPlaybackAndPlayStartsAgain()
{
    const QString path = m_sandbox.filePath("stop.wav");
    QVERIFY(writeTone(path, 1.0));

    MediaPlayer player;
    player.setFileName(path);
    player.play();
    QVERIFY(testsupport::waitUntil([&] { return player.currentTime() >= 200 * ticksPerMs; }, playTimeoutMs));
    QCOMPARE(player.state(), TMediaState::Playing);

    player.stop();
    QCOMPARE(player.state(), TMediaState::Stopped);
    QCOMPARE(player.currentTime(), TMediaTime(0));
    QCOMPARE(player.duration(), TMediaTime(ticksPerSecond));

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
    QVERIFY(writeTone(path, 0.5));

    MediaPlayer player;
    player.setFileName(path);
    player.play();
    player.stop();
    QCOMPARE(player.state(), TMediaState::Stopped);

    QVERIFY(testsupport::waitUntil([&] { return player.duration() > 0; }, pollTickMs));
    QVERIFY(!testsupport::waitUntil([&] { return player.state() != TMediaState::Stopped; }, 300));
    QCOMPARE(player.currentTime(), TMediaTime(0));
}

void MediaPlayerTest::unplayableFileLeavesNoMedia_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");

    QByteArray noise(4096, Qt::Uninitialized);
    quint32 seed = 12345;
    for (char &byte : noise) {
        seed = seed * 1664525 + 1013904223;
        byte = static_cast<char>(seed >> 24);
    }
    QTest::newRow("random bytes named .mp3") << "x.mp3" << noise << true;
    QTest::newRow("empty .wav") << "empty.wav" << QByteArray() << true;
    QTest::newRow("WAV header without samples") << "cut.wav" << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) << true;
    QTest::newRow("missing file") << "missing.wav" << QByteArray() << false;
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
    QVERIFY(!testsupport::waitUntil([&] { return player.state() != TMediaState::Unavailable; }, 300));
}

void MediaPlayerTest::newFileReplacesOldMedia_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("settleFirst");
    QTest::addColumn<QString>("second");
    QTest::addColumn<TMediaState>("expectedState");
    QTest::addColumn<TMediaTime>("expectedDuration");

    const TMediaTime shortLength = ticksPerSecond / 2;
    QTest::newRow("playing file, then another")
        << "long.wav" << true << "short.wav" << TMediaState::Stopped << shortLength;
    QTest::newRow("playing file, then undecodable")
        << "long.wav" << true << "bad.mp3" << TMediaState::Unavailable << TMediaTime(0);
    QTest::newRow("playing file, then missing")
        << "long.wav" << true << "missing.wav" << TMediaState::Unavailable << TMediaTime(0);
    QTest::newRow("playing file, then none") << "long.wav" << true << "" << TMediaState::Unavailable << TMediaTime(0);
    QTest::newRow("playing file, then the same again")
        << "short.wav" << true << "short.wav" << TMediaState::Stopped << shortLength;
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

    QVERIFY(writeTone(m_sandbox.filePath("long.wav"), 1.0));
    QVERIFY(writeTone(m_sandbox.filePath("short.wav"), 0.5));
    QFile bad(m_sandbox.filePath("bad.mp3"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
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
    QVERIFY(player.state() != TMediaState::Playing);
    QCOMPARE(player.currentTime(), TMediaTime(0));

    // Let loading settle, and with it anything the first file still had to report.
    QVERIFY(testsupport::waitUntil([&] { return player.state() == TMediaState::Unavailable || player.duration() > 0; },
                                   pollTickMs));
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
    QVERIFY(writeTone(path, 0.5));
    MediaPlayer player;
    player.setFileName(path);
    QVERIFY(testsupport::waitUntil([&] { return player.duration() > 0; }, pollTickMs));
    QCOMPARE(player.duration(), ticksPerSecond / 2);

    QVERIFY(writeTone(path, 1.0));
    player.setFileName(path);
    QVERIFY(testsupport::waitUntil([&] { return player.duration() == ticksPerSecond; }, pollTickMs));
}

QTEST_GUILESS_MAIN(MediaPlayerTest)
#include "mediaplayer_test.moc"
