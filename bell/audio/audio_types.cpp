/*
 * Works out which sound file types can be offered: a fixed classic list, followed by types whose
 * GStreamer elements are installed. The registry is searched on first use and the answer is kept,
 * so elements added later are not noticed until the program runs again.
 */
#include "bell/audio/audio_types.h"

#include <gst/gst.h>
#include <initializer_list>

namespace tanvolet {

namespace {

bool hasElement(const char* name)
{
    GstElementFactory* factory = gst_element_factory_find(name);
    if (!factory)
        return false;
    gst_object_unref(factory);
    return true;
}

bool hasAnyOf(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (hasElement(name))
            return true;
    }
    return false;
}

QStringList findOtherPlayable()
{
    QStringList found;
    // Without GStreamer the list is empty, and that answer is kept too.
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return found;
    // A type needs both its container or parser and a decoder: with oggdemux and opusdec but
    // neither vorbisdec nor flacdec, the Ogg entries still give ogg, oga and opus.
    const bool ogg = hasElement("oggdemux");
    const bool aacDecoder = hasAnyOf({ "avdec_aac", "faad", "fdkaacdec" });
    const struct
    {
        const char* extension;
        bool playable;
    } types[] = {
        { "ogg", ogg && hasAnyOf({ "vorbisdec", "opusdec" }) },
        { "oga", ogg && hasAnyOf({ "vorbisdec", "opusdec", "flacdec" }) },
        { "opus", ogg && hasElement("opusdec") },
        { "flac", hasElement("flacdec") },
        { "m4a", aacDecoder && hasElement("qtdemux") },
        { "aac", aacDecoder && hasElement("aacparse") },
    };
    for (const auto& type : types) {
        if (type.playable)
            found.append(QString::fromLatin1(type.extension));
    }
    return found;
}

} // namespace

const QStringList& classicSoundExtensions()
{
    static const QStringList extensions { "mb4", "vb4", "db4", "mp3", "wav", "mid" };
    return extensions;
}

const QStringList& otherPlayableExtensions()
{
    static const QStringList extensions = findOtherPlayable();
    return extensions;
}

QStringList offeredSoundExtensions()
{
    return classicSoundExtensions() + otherPlayableExtensions();
}

} // namespace tanvolet
