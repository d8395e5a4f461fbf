#include "platform/media/playbinbackend.h"

#include "formats/wavfile.h"
#include "fs/nativepath.h"
#include "platform/media/samplevideoframe.h"
#include "platform/media/videowindow.h"

#include <QFileInfo>
#include <QVideoSink>
#include <algorithm>
#include <gst/gst.h>

namespace {

constexpr int kWatchMs = 500;
// playbin's "flags": audio only, so that no video or text stage is made;
// with a picture, video and audio, without subtitles, a volume stage or
// picture adjustments.
constexpr int kPlayAudioOnly = 0x2;
constexpr int kPlayVideoAndAudio = 0x1 | 0x2;

// Every message stays on the bus, to be let go of on the backend's thread
// (drainBus): one dropped here, on the streaming thread that posted it, can
// hold the last reference to an element of the pipeline, and an element let
// go of that way was never freed (a third of a megabyte a file opened).
GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer backend)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_ASYNC_DONE: static_cast<PlaybinBackend *>(backend)->post(message); break;
    default: break;
    }
    return GST_BUS_PASS;
}

GstFlowReturn onSample(GstElement *sink, gpointer backend)
{
    static_cast<PlaybinBackend *>(backend)->frameDecoded(sink, false);
    return GST_FLOW_OK;
}

GstFlowReturn onPreroll(GstElement *sink, gpointer backend)
{
    static_cast<PlaybinBackend *>(backend)->frameDecoded(sink, true);
    return GST_FLOW_OK;
}

// The video's end of the player: frames as planar 4:2:0 handed to the
// backend on the streaming thread, on time (and skipped by the decoder
// when late, as GStreamer's own sinks do).
GstElement *makeFrameSink(PlaybinBackend *backend)
{
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    if (!sink)
        return nullptr;
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", nullptr);
    g_object_set(sink, "caps", caps, "emit-signals", TRUE, "sync", TRUE, "qos", TRUE, "max-buffers", 2, "drop", TRUE,
                 "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    g_signal_connect(sink, "new-sample", G_CALLBACK(onSample), backend);
    g_signal_connect(sink, "new-preroll", G_CALLBACK(onPreroll), backend);
    return sink;
}

QString errorText(GstMessage *message)
{
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const QString text = error && error->message ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    return text;
}

}  // namespace

PlaybinBackend::PlaybinBackend(Picture picture) : picture_(picture)
{
    gst_init(nullptr, nullptr);
    openTimeout_.setSingleShot(true);
    openTimeout_.setInterval(kOpenTimeoutMs);
    connect(&openTimeout_, &QTimer::timeout, this, [this] { finishOpen(false, QStringLiteral("The file took too long to open.")); });
    watchdog_.setInterval(kWatchMs);
    connect(&watchdog_, &QTimer::timeout, this, &PlaybinBackend::watch);
}

PlaybinBackend::~PlaybinBackend()
{
    if (!playbin_)
        return;
    // Down to nothing first: that ends GStreamer's threads, so no message
    // comes after the handler goes. Messages already on their way are
    // dropped with this object.
    gst_element_set_state(playbin_, GST_STATE_NULL);
    GstBus *bus = gst_element_get_bus(playbin_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    drainBus();
    gst_object_unref(playbin_);
    frameSink_ = nullptr;
    if (video_)
        video_->withdraw();
}

void PlaybinBackend::makePicture(const QString &path)
{
    video_ = std::make_unique<VideoWindow>(QFileInfo(nativepath::displayName(path)).fileName());
    video_->setOwner(owner_);
    frameSink_ = video_->videoSink();
    connect(video_.get(), &VideoWindow::closedByUser, this, [this] {
        stop();
        notifyWindowClosed();
    });
}

// Opened, a file without a picture (a sound) has no window to show.
void PlaybinBackend::dropPictureIfNone()
{
    gint videos = 0;
    g_object_get(playbin_, "n-video", &videos, nullptr);
    if (video_ && videos == 0) {
        frameSink_ = nullptr;  // no video stream: nothing streams to it
        video_.reset();
    }
}

void PlaybinBackend::frameDecoded(GstElement *sink, bool preroll)
{
    GstSample *sample = nullptr;
    g_signal_emit_by_name(sink, preroll ? "pull-preroll" : "pull-sample", &sample);
    if (!sample)
        return;
    const QVideoFrame frame = videoFrameOf(sample);
    gst_sample_unref(sample);
    if (!frame.isValid() || !frameSink_)
        return;
    // To the sink's own thread, as Qt's players hand their frames; the window
    // takes them from there.
    QVideoSink *to = frameSink_;
    QMetaObject::invokeMethod(to, [to, frame] { to->setVideoFrame(frame); }, Qt::QueuedConnection);
    if (frame.size() != sentSize_) {
        sentSize_ = frame.size();
        const QSize size = sentSize_;
        QMetaObject::invokeMethod(this, [this, size] {
            if (video_)
                video_->fitTo(size);
        }, Qt::QueuedConnection);
    }
}

void PlaybinBackend::drainBus()
{
    if (!playbin_)
        return;
    GstBus *bus = gst_element_get_bus(playbin_);
    while (GstMessage *message = gst_bus_pop(bus))
        gst_message_unref(message);
    gst_object_unref(bus);
}

void PlaybinBackend::post(GstMessage *message)
{
    std::shared_ptr<GstMessage> held(gst_message_ref(message), gst_message_unref);
    QMetaObject::invokeMethod(this, [this, held] { handle(held.get()); }, Qt::QueuedConnection);
}

void PlaybinBackend::setFirstBytes(const QByteArray &bytes)
{
    if (picture_ == Picture::None)
        headerLength_ = wavLengthMs(bytes);
}

void PlaybinBackend::open(const QString &path, OpenedHandler opened)
{
    // The file itself is opened by GStreamer, on its own thread.
    GError *uriError = nullptr;
    gchar *uri = gst_filename_to_uri(nativepath::toNative(path).constData(), &uriError);
    playbin_ = uri ? gst_element_factory_make("playbin", nullptr) : nullptr;
    if (!playbin_) {
        const QString error = uriError ? QString::fromUtf8(uriError->message) : QStringLiteral("No device plays this file.");
        if (uriError)
            g_error_free(uriError);
        g_free(uri);
        // Reported as every open is: later, on this thread.
        QMetaObject::invokeMethod(this, [opened, error] { opened(false, error); }, Qt::QueuedConnection);
        return;
    }
    g_object_set(playbin_, "uri", uri, "flags", picture_ == Picture::None ? kPlayAudioOnly : kPlayVideoAndAudio, nullptr);
    g_free(uri);
    if (picture_ == Picture::InItsWindow) {
        makePicture(path);
        if (GstElement *sink = makeFrameSink(this))
            g_object_set(playbin_, "video-sink", sink, nullptr);  // playbin takes it
    }
    GstBus *bus = gst_element_get_bus(playbin_);
    gst_bus_set_sync_handler(bus, onBusMessage, this, nullptr);
    gst_object_unref(bus);
    opened_ = std::move(opened);
    phase_ = Phase::Opening;
    openTimeout_.start();
    // Paused, the file is read up to its first sound: done when the player says so.
    if (gst_element_set_state(playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        QMetaObject::invokeMethod(this, [this] { finishOpen(false, {}); }, Qt::QueuedConnection);
}

bool PlaybinBackend::paused() const
{
    GstState state = GST_STATE_VOID_PENDING;
    return gst_element_get_state(playbin_, &state, nullptr, 0) == GST_STATE_CHANGE_SUCCESS && state == GST_STATE_PAUSED;
}

void PlaybinBackend::handle(GstMessage *message)
{
    drainBus();
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        // Only once the player is paused at last: a message of an earlier
        // change may still be on its way after a quick Close and play.
        if (!paused())
            break;
        if (phase_ == Phase::Opening) {
            dropPictureIfNone();
            finishOpen(true, {});
        } else if (phase_ == Phase::Resuming) {
            // Loaded again: on from where it stopped.
            gst_element_seek_simple(playbin_, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                    stoppedAt_ * GST_MSECOND);
            if (video_)
                video_->holdPicture(false);  // the frames from where it stopped
            startPlaying();
        }
        break;
    case GST_MESSAGE_ERROR:
        if (phase_ == Phase::Opening) {
            finishOpen(false, errorText(message));
        } else if (phase_ == Phase::Playing || phase_ == Phase::Resuming) {
            stop();  // the file has changed or gone: the playback ends
            notifyEnded();
        }
        break;
    case GST_MESSAGE_EOS:
        if (phase_ == Phase::Playing) {
            stop();
            stoppedAt_ = lengthMs();  // at the end, which the position keeps showing
            notifyEnded();
        }
        break;
    default: break;
    }
}

void PlaybinBackend::finishOpen(bool ok, const QString &error)
{
    if (!opened_)
        return;  // reported already
    openTimeout_.stop();
    if (ok) {
        phase_ = Phase::Paused;
    } else {
        gst_element_set_state(playbin_, GST_STATE_NULL);
        phase_ = Phase::Closed;
    }
    OpenedHandler opened = std::move(opened_);
    opened_ = nullptr;
    opened(ok, ok || !error.isEmpty() ? error : QStringLiteral("No device plays this file."));
}

bool PlaybinBackend::play()
{
    if (video_ && phase_ != Phase::Closed && phase_ != Phase::Opening)
        video_->present();
    switch (phase_) {
    case Phase::Paused: startPlaying(); return true;
    case Phase::Stopped:
        phase_ = Phase::Resuming;  // plays once loaded
        if (video_)
            video_->holdPicture(true);  // not the first frame while loading
        if (gst_element_set_state(playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
            phase_ = Phase::Stopped;
            return false;
        }
        return true;
    case Phase::Resuming:
    case Phase::Playing: return true;
    case Phase::Closed:
    case Phase::Opening: return false;
    }
    return false;
}

void PlaybinBackend::startPlaying()
{
    phase_ = Phase::Playing;
    lastPosition_ = -1;
    stalledFor_ = 0;
    gst_element_set_state(playbin_, GST_STATE_PLAYING);
    watchdog_.start();
}

void PlaybinBackend::stop()
{
    if (phase_ == Phase::Stopped) {
        // Stopped once more (Close, Escape), its window goes: the picture it
        // stopped at covered the main window, and without a window manager
        // nothing else could close it. Played again, it comes back.
        if (video_)
            video_->withdraw();
        return;
    }
    if (phase_ == Phase::Closed || phase_ == Phase::Opening)
        return;  // nothing plays before the open is done
    if (phase_ != Phase::Resuming)
        stoppedAt_ = positionMs();
    phase_ = Phase::Stopped;
    watchdog_.stop();
    // The picture it stopped at stays until it plays again.
    if (video_)
        video_->holdPicture(true);
    // Nothing kept: no stream, no clock, no open file.
    gst_element_set_state(playbin_, GST_STATE_NULL);
    drainBus();
}

qint64 PlaybinBackend::lengthMs() const
{
    if (headerLength_)
        return *headerLength_;
    gint64 ns = 0;
    return playbin_ && gst_element_query_duration(playbin_, GST_FORMAT_TIME, &ns) ? ns / GST_MSECOND : 0;
}

qint64 PlaybinBackend::playerPositionMs() const
{
    gint64 ns = 0;
    return playbin_ && gst_element_query_position(playbin_, GST_FORMAT_TIME, &ns) ? ns / GST_MSECOND : 0;
}

qint64 PlaybinBackend::positionMs() const
{
    const qint64 at = phase_ == Phase::Playing || phase_ == Phase::Paused ? playerPositionMs() : stoppedAt_;
    return std::clamp<qint64>(at, 0, lengthMs());
}

// A playback whose position has not moved for a while has stalled: it is
// ended, as it would have been at the end of its media.
void PlaybinBackend::watch()
{
    drainBus();
    const qint64 position = playerPositionMs();
    stalledFor_ = position == lastPosition_ ? stalledFor_ + kWatchMs : 0;
    lastPosition_ = position;
    if (phase_ == Phase::Playing && stalledFor_ >= kStalledMs) {
        stop();
        notifyEnded();
    }
}
