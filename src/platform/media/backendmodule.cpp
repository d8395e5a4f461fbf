// The media module's entry point.
#include "platform/media/fluidsynthbackend.h"
#include "platform/media/playbinbackend.h"
#include "platform/media/qtmediabackend.h"

#include <QLibrary>
#include <QLibraryInfo>
#include <gst/gst.h>
#include <initializer_list>

// The interface this module was built for, which the program checks before
// it calls anything else here.
extern "C" Q_DECL_EXPORT const char *tarnivoxMediaInterface() { return TARNIVOX_MEDIA_INTERFACE; }

extern "C" Q_DECL_EXPORT MediaBackend *tarnivoxCreateMediaBackend(MediaFileKind kind)
{
    switch (kind) {
    case MediaFileKind::Midi: return new FluidSynthBackend;
    case MediaFileKind::Wave: return new PlaybinBackend;
    case MediaFileKind::Other: break;
    }
#if defined(Q_OS_LINUX)
    // GStreamer's own player, with the picture in our window: Qt's player
    // cost 1.3-1.4 times as much for the same video (see PlaybinBackend).
    return new PlaybinBackend(PlaybinBackend::Picture::InItsWindow);
#else
    return new QtMediaBackend;
#endif
}

// Everything the first open would otherwise do once on the window's thread,
// done on the loading worker instead: GStreamer reads its plugin registry
// (and, for a new user or after plugins changed, scans every plugin to
// build it), the elements a player is built of are loaded, and, where Qt's
// player plays the video, so is Qt's GStreamer media plugin with the
// libraries it links.
extern "C" Q_DECL_EXPORT void tarnivoxWarmMediaBackends()
{
    gst_init(nullptr, nullptr);
    for (const char *name : {"playbin", "uridecodebin", "decodebin", "filesrc", "typefind", "wavparse", "audioconvert",
                             "audioresample", "volume", "queue", "pulsesink", "autoaudiosink", "videoconvert",
                             "videoscale", "appsink", "identity", "tee", "input-selector"}) {
        GstElementFactory *factory = gst_element_factory_find(name);
        if (!factory)
            continue;
        if (GstPluginFeature *loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)))
            gst_object_unref(loaded);
        gst_object_unref(factory);
    }
    if (GstPlugin *typefinders = gst_plugin_load_by_name("typefindfunctions"))
        gst_object_unref(typefinders);
#if !defined(Q_OS_LINUX)
    QLibrary(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/multimedia/libgstreamermediaplugin")).load();
#endif
}
