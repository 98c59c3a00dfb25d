/*
 * Runs GStreamer's discoverer on one file, blocking the caller for up to its ten-second timeout,
 * and folds the failures on the way into -1 so that one check is enough.
 */
#include "bell/audio/media_duration.h"

#include <QFileInfo>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

namespace tanvolet {

qint64 mediaDurationMs(const QString& path)
{
    if (!gst_init_check(nullptr, nullptr, nullptr) || !QFileInfo(path).isFile())
        return -1;
    GError* error = nullptr;
    GstDiscoverer* discoverer = gst_discoverer_new(10 * GST_SECOND, &error);
    if (!discoverer) {
        g_clear_error(&error);
        return -1;
    }
    gchar* uri = gst_filename_to_uri(QFileInfo(path).absoluteFilePath().toUtf8().constData(), nullptr);
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, &error);
    g_free(uri);
    qint64 ms = -1;
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        GList* audio = gst_discoverer_info_get_audio_streams(info);
        const GstClockTime duration = gst_discoverer_info_get_duration(info);
        // A file without an audio stream stays at -1 even when its length is known. The division
        // drops what is below a millisecond: 1,999,999 ns gives 1.
        if (audio && GST_CLOCK_TIME_IS_VALID(duration))
            ms = static_cast<qint64>(duration / GST_MSECOND);
        gst_discoverer_stream_info_list_free(audio);
    }
    if (info)
        g_object_unref(info);
    g_clear_error(&error);
    g_object_unref(discoverer);
    return ms;
}

} // namespace tanvolet
