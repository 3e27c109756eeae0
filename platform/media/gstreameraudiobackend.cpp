#include "platform/media/gstreameraudiobackend.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <gst/gst.h>
#include <mutex>

namespace platform::media {

namespace {

// playbin's own flags (GstPlayFlags, not in GStreamer's public headers): decode audio only, so
// that a cover picture in a music file never opens a video window, and keep volume in software.
constexpr guint playFlagAudio = 1u << 1;
constexpr guint playFlagSoftVolume = 1u << 4;

// Whether autoaudiosink finds a real output, rather than falling back to its silent one.
bool findsAudioOutput()
{
    GstElement *sink = gst_element_factory_make("autoaudiosink", nullptr);
    if (!sink)
        return false;
    gst_object_ref_sink(sink);
    bool found = false;
    if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE && GST_IS_BIN(sink)) {
        GstIterator *children = gst_bin_iterate_sinks(GST_BIN(sink));
        GValue child = G_VALUE_INIT;
        while (gst_iterator_next(children, &child) == GST_ITERATOR_OK) {
            GstElementFactory *factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&child)));
            found = found || (factory && g_strcmp0(GST_OBJECT_NAME(factory), "fakesink") != 0);
            g_value_reset(&child);
        }
        g_value_unset(&child);
        gst_iterator_free(children);
    }
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return found;
}

struct Library
{
    bool started = false;
    // Without one, autoaudiosink would try every output plugin again for each file, and each
    // complains on the console; a silent sink paced by the clock plays in its place.
    bool audioOutput = false;
};

const Library &library()
{
    static std::once_flag once;
    static Library library;
    std::call_once(once, [] {
        library.started = gst_init_check(nullptr, nullptr, nullptr);
        library.audioOutput = library.started && findsAudioOutput();
    });
    return library;
}

class DesktopFactory : public AudioBackendFactory
{
public:
    std::unique_ptr<AudioBackend> create() override { return std::make_unique<GStreamerAudioBackend>(); }
};

} // namespace

AudioBackendFactory &AudioBackendFactory::desktop()
{
    // Never destroyed: a session's thread may still create its backend while the program ends.
    static DesktopFactory *const factory = new DesktopFactory;
    return *factory;
}

GStreamerAudioBackend::GStreamerAudioBackend()
{
    if (!library().started)
        return;
    m_playbin = gst_element_factory_make("playbin", nullptr);
    if (!m_playbin)
        return;
    gst_object_ref_sink(m_playbin);
    g_object_set(m_playbin, "flags", playFlagAudio | playFlagSoftVolume, nullptr);
    if (!library().audioOutput) {
        if (GstElement *silent = gst_element_factory_make("fakesink", nullptr)) {
            g_object_set(silent, "sync", TRUE, nullptr);
            g_object_set(m_playbin, "audio-sink", silent, nullptr);
        }
    }
    m_bus = gst_element_get_bus(m_playbin);
}

GStreamerAudioBackend::~GStreamerAudioBackend()
{
    if (m_playbin) {
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        gst_object_unref(m_playbin);
    }
    if (m_bus)
        gst_object_unref(m_bus);
}

void GStreamerAudioBackend::open(const QString &path)
{
    if (!m_playbin) {
        m_progress.failed = true;
        return;
    }
    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    if (!uri) {
        m_progress.failed = true;
        return;
    }
    g_object_set(m_playbin, "uri", uri, nullptr);
    g_free(uri);
    // Loading ends with ASYNC_DONE once the file is ready to play, or with an error.
    if (gst_element_set_state(m_playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        m_progress.failed = true;
}

void GStreamerAudioBackend::play()
{
    if (!m_playbin || m_progress.failed)
        return;
    if (m_progress.ended)
        rewind();
    m_progress.ended = false;
    m_moved = true;
    if (gst_element_set_state(m_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        m_progress.failed = true;
}

void GStreamerAudioBackend::stop()
{
    if (!m_playbin || m_progress.failed)
        return;
    gst_element_set_state(m_playbin, GST_STATE_PAUSED);
    rewind();
    m_progress.ended = false;
}

void GStreamerAudioBackend::rewind()
{
    // A file still loading is at its beginning already, and a seek then would be refused.
    if (m_moved && m_progress.loaded)
        gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                0);
    m_moved = false;
    m_progress.positionNs = 0;
}

AudioProgress GStreamerAudioBackend::progress()
{
    if (!m_playbin)
        return m_progress;
    takeMessages();
    if (!m_progress.loaded || m_progress.failed || m_progress.ended)
        return m_progress;
    gint64 duration = 0;
    if (gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration) && duration > 0)
        m_progress.durationNs = std::max<std::int64_t>(m_provenLengthNs, duration);
    gint64 position = 0;
    if (m_moved && gst_element_query_position(m_playbin, GST_FORMAT_TIME, &position) && position >= 0)
        m_progress.positionNs = position;
    return m_progress;
}

void GStreamerAudioBackend::takeMessages()
{
    while (GstMessage *message = gst_bus_pop(m_bus)) {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: m_progress.failed = true; break;
        case GST_MESSAGE_ASYNC_DONE: m_progress.loaded = true; break;
        case GST_MESSAGE_EOS: {
            gint64 position = 0;
            if (gst_element_query_position(m_playbin, GST_FORMAT_TIME, &position))
                m_progress.positionNs = std::max<std::int64_t>(m_progress.positionNs, position);
            // The file has proven how long it is; an estimate from its header yields to that.
            m_provenLengthNs = std::max(m_progress.durationNs, m_progress.positionNs);
            m_progress.durationNs = m_provenLengthNs;
            m_progress.positionNs = m_provenLengthNs;
            m_progress.ended = true;
            break;
        }
        default: break;
        }
        gst_message_unref(message);
    }
}

} // namespace platform::media
