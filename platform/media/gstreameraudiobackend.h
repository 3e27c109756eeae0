// Plays one music file through GStreamer's playbin, audio only, on the default audio output (a
// silent clock-paced sink where the machine has none). Blocks: each call may wait on GStreamer's
// own locks; it is only ever called from its PlayerSession's thread.
#pragma once

#include "platform/media/audiobackend.h"

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;

namespace platform::media {

class GStreamerAudioBackend : public AudioBackend
{
public:
    // Sets GStreamer up on first use; a library that cannot start leaves a backend that fails.
    GStreamerAudioBackend();
    ~GStreamerAudioBackend() override;
    GStreamerAudioBackend(const GStreamerAudioBackend &) = delete;
    GStreamerAudioBackend &operator=(const GStreamerAudioBackend &) = delete;

    void open(const QString &path) override;
    void play() override;
    void stop() override;
    AudioProgress progress() override;

private:
    void takeMessages();
    void rewind();

    GstElement *m_playbin = nullptr;
    GstBus *m_bus = nullptr;
    AudioProgress m_progress;
    // Whether playback may have moved away from the beginning since the last rewind.
    bool m_moved = false;
    // The length the file showed by playing to its end: what its header says may be an estimate.
    std::int64_t m_provenLengthNs = 0;
};

} // namespace platform::media
