#include "tools/control1.h"

#include "platform/core/filedialog.h"
#include "platform/core/messagebox.h"
#include "show/glintwave1.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString kMusicExtensions[] = {QStringLiteral("wav"), QStringLiteral("rmi"), QStringLiteral("mp3"),
                                    QStringLiteral("mid"), QStringLiteral("wma"), QStringLiteral("mp4")};

// Only A to Z: the rule compares plain ASCII extensions.
QString asciiLower(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}

QString leftOutSentence(int count, const char *one, const char *several, const char *list, int capacity)
{
    return QStringLiteral("%1 %2 left out: the %3 list holds at most %4.")
        .arg(count)
        .arg(QLatin1String(count == 1 ? one : several), QLatin1String(list))
        .arg(capacity);
}

} // namespace

bool TControl1::isMusicFile(const QString &path)
{
    // The last "." of the whole path counts, even one in a folder name.
    const int dot = Glintwave1->InStrRev(path, QLatin1Char('.'));
    const QString extension = dot > 0 ? asciiLower(path.mid(dot)) : QString();
    return std::find(std::begin(kMusicExtensions), std::end(kMusicExtensions), extension) != std::end(kMusicExtensions);
}

void TControl1::OpenBtnClick(QObject *)
{
    TGlintwave1 &show = *Glintwave1;
    int pictureCount = 0;
    int musicCount = 0;

    // Told only once both lists are complete: the show's timers tick while the message is up.
    QStringList leftOut;

    OpenDialog1.setTitle(QStringLiteral("Use Shift and Control Keys for Multiple Selections"));
    OpenDialog1.setFilter(show.WKFILTER + QStringLiteral(";|") + show.WKFILTER2);
    // The last entry offers pictures and music alike; the first shows only bitmaps.
    OpenDialog1.setFilterIndex(int(platform::core::nameFiltersOf(OpenDialog1.filter()).size()));
    if (OpenDialog1.execute()) {
        const QStringList &files = OpenDialog1.files();
        if (files.size() >= 2) {
            ListBox1DblClick(nullptr);
            show.Cube1DblClick(nullptr);
            int picturesLeftOut = 0;
            int musicLeftOut = 0;
            for (const QString &path : files) {
                if (isMusicFile(path)) {
                    if (musicCount < int(show.MUSIC_ARR.size()))
                        show.MUSIC_ARR[size_t(musicCount++)] = path;
                    else
                        ++musicLeftOut;
                } else if (pictureCount < int(show.PICTURE_ARR.size())) {
                    show.PICTURE_ARR[size_t(pictureCount++)] = path;
                } else {
                    ++picturesLeftOut;
                }
            }
            if (picturesLeftOut > 0)
                leftOut.append(leftOutSentence(picturesLeftOut, "picture was", "pictures were", "picture",
                                               int(show.PICTURE_ARR.size())));
            if (musicLeftOut > 0)
                leftOut.append(leftOutSentence(musicLeftOut, "music file was", "music files were", "music",
                                               int(show.MUSIC_ARR.size())));
        } else if (files.size() == 1) {
            const QString path = OpenDialog1.fileName();
            if (isMusicFile(path)) {
                show.MUSIC_ARR[0] = path;
                musicCount = 1;
            } else {
                show.LoadPicture(path);
            }
            show.showForm();
        }
        if (musicCount > 0) {
            show.MUSIC_CTN = musicCount;
            show.MPLAY_CTN = 0;
        }
        if (pictureCount > 0) {
            show.PICTURE_CTN = pictureCount;
            show.CURPATH_CTN = 0;
            show.prepareNextPicture();
        }
    }
    if (!leftOut.isEmpty())
        platform::core::MessageBox::current().inform(leftOut.join(QLatin1Char('\n')));
    startNextMusic();
}

void TControl1::startNextMusic()
{
    TGlintwave1 &show = *Glintwave1;
    if (show.MUSIC_CTN <= 0 || show.MPLAY_CTN >= show.MUSIC_CTN)
        return;
    // The index is checked before the slot is read; a count never exceeds the slots.
    if (show.MPLAY_CTN < 0 || show.MPLAY_CTN >= int(show.MUSIC_ARR.size()))
        return;
    const QString &path = show.MUSIC_ARR[size_t(show.MPLAY_CTN)];
    // Like the run time's FileExists: links are followed and a folder is no file.
    if (!QFileInfo(path).isFile() || show.MediaPlayer1.state() == platform::media::TMediaState::Playing)
        return;
    show.MediaPlayer1.setFileName(path);
    show.MediaPlayer1.play();
    ++show.MPLAY_CTN;
}
