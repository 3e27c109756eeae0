// Changes the song many times in one process, as the music list does, and measures how long the
// UI thread's event loop stood still meanwhile. Usage: songchanges FOLDER [CHANGES]; FOLDER holds
// the music files (scripts/bench-music makes them), which are opened in turn. Prints one line per
// figure; exits 1 when a change never showed a result.
#include "platform/media/mediaplayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using platform::media::MediaPlayer;
using platform::media::TMediaState;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2)
        return 2;
    const QDir folder(arguments[1]);
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    const int changes = arguments.size() > 2 ? arguments[2].toInt() : 500;
    if (files.isEmpty() || changes <= 0)
        return 2;

    // The event loop's stalls, seen by a timer that should fire every 5 ms.
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longestGapMs = 0;
    int gapsOver250 = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart();
        longestGapMs = std::max(longestGapMs, gap);
        gapsOver250 += gap > 250;
    });
    ticker.start(5);

    MediaPlayer player;
    int played = 0;
    int unplayable = 0;
    int undecided = 0;
    QMap<QString, int> droppedByFile;
    // The longest time the UI thread spent in a change itself (setFileName and play).
    qint64 longestCallUs = 0;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < changes; ++i) {
        QElapsedTimer call;
        call.start();
        player.setFileName(folder.filePath(files[i % files.size()]));
        player.play();
        longestCallUs = std::max(longestCallUs, call.nsecsElapsed() / 1000);
        // Until the file plays or is dropped; a backend given up counts as dropped.
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && player.state() != TMediaState::Unavailable && player.currentTime() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (player.state() == TMediaState::Unavailable) {
            ++unplayable;
            ++droppedByFile[files[i % files.size()]];
        } else if (player.currentTime() > 0)
            ++played;
        else
            ++undecided;
    }
    std::printf("changes %d\nplayed %d\nunplayable %d\nundecided %d\n", changes, played, unplayable, undecided);
    std::printf("seconds %.1f\nlongest loop gap ms %lld\nloop gaps over 250 ms %d\n", total.elapsed() / 1000.0,
                static_cast<long long>(longestGapMs), gapsOver250);
    std::printf("longest change us %lld\n", static_cast<long long>(longestCallUs));
    for (auto it = droppedByFile.cbegin(); it != droppedByFile.cend(); ++it)
        std::printf("dropped %s %d\n", qPrintable(it.key()), it.value());
    return undecided == 0 ? 0 : 1;
}
