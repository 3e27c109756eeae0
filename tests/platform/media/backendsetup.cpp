// Sets the music backend up once, before the tests that play music: on a fresh machine GStreamer
// first scans its plugins for seconds, which no test's wait for a short file should have to cover.
#include "platform/media/audiobackend.h"

int main()
{
    return platform::media::AudioBackendFactory::desktop().create() ? 0 : 1;
}
