#include "show/glintwave1.h"

#include <algorithm>

void TGlintwave1::Timer1Timer(QObject *)
{
    if (PICTURE_CTN <= 1)
        return;
    CURPATH_CTN = nextSlideshowSlot();
    CURRENT_PATH = PICTURE_ARR[size_t(CURPATH_CTN)];
    SKIP_FLG = true;
    m_inSlideshowTick = true;
    LoadPicture(CURRENT_PATH);
    m_inSlideshowTick = false;
    SKIP_FLG = false;
    ++CURPATH_CTN;
    // Decoded while this picture is on, so that the next tick changes the texture at once.
    prepareNextPicture();
}

void TGlintwave1::Timer2Timer(QObject *)
{
    if (MUSIC_CTN <= 0)
        return;
    if (MediaPlayer1.currentTime() == MediaPlayer1.duration())
        MediaPlayer1.stop();
    if (MediaPlayer1.state() == platform::media::TMediaState::Playing)
        return;
    if (MPLAY_CTN >= MUSIC_CTN || MPLAY_CTN < 0 || MPLAY_CTN >= int(MUSIC_ARR.size()))
        return;
    // A file that fails to start stays the next one to play.
    try {
        MediaPlayer1.setFileName(MUSIC_ARR[size_t(MPLAY_CTN)]);
        MediaPlayer1.play();
        ++MPLAY_CTN;
    } catch (...) {
    }
}
