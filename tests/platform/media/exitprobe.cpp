// A program that ends while its music backend hangs in the call its argument names ("open",
// "play" or "stop"); its test checks that it ends, and cleanly.
#include "platform/media/mediaplayer.h"
#include "tests/support/scriptedaudio.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QMap>

using platform::media::MediaPlayer;
using testsupport::ScriptedAudio;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QMap<QString, ScriptedAudio::Hang> hangs{{QStringLiteral("open"), ScriptedAudio::Hang::InOpen},
                                                   {QStringLiteral("play"), ScriptedAudio::Hang::InPlay},
                                                   {QStringLiteral("stop"), ScriptedAudio::Hang::InStop}};
    if (arguments.size() != 3 || !hangs.contains(arguments[1]))
        return 2;
    const ScriptedAudio::Hang hang = hangs[arguments[1]];

    static ScriptedAudio audio;
    ScriptedAudio::install(&audio);
    audio.setLengthMs(5000);
    audio.hangNext(hang);
    MediaPlayer player;
    player.setFileName(arguments[2]);
    player.play();
    if (hang == ScriptedAudio::Hang::InStop) {
        if (!testsupport::waitUntil([&] { return player.currentTime() > 0; }))
            return 3;
        player.stop();
    }
    return testsupport::waitUntil([] { return audio.hanging() == 1; }) ? 0 : 4;
}
