/*
 * Reads and sets the playback volume through ALSA's simple mixer. A call opens a mixer, picks one
 * element, asks for its raw range and converts between that range and a level, so only the device
 * name lives on between calls. A failure at any step ends as an empty level or false.
 */
#include "bell/audio/alsa_master_volume.h"

#include <alsa/asoundlib.h>
#include <cstring>
#include <memory>
#include <utility>

namespace tanvolet {

namespace {

struct MixerCloser
{
    void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};
using Mixer = std::unique_ptr<snd_mixer_t, MixerCloser>;

Mixer openMixer(const QString& device)
{
    snd_mixer_t* raw = nullptr;
    if (snd_mixer_open(&raw, 0) < 0)
        return nullptr;
    // Owned from here on, so the early return below closes the mixer too.
    Mixer mixer(raw);
    if (snd_mixer_attach(raw, device.toLocal8Bit().constData()) < 0
        || snd_mixer_selem_register(raw, nullptr, nullptr) < 0 || snd_mixer_load(raw) < 0)
        return nullptr;
    return mixer;
}

// The element belongs to the mixer and dies with it: callers must hold the Mixer for as long as
// they use the result.
snd_mixer_elem_t* masterElement(snd_mixer_t* mixer)
{
    snd_mixer_elem_t* first = nullptr;
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer); element;
         element = snd_mixer_elem_next(element)) {
        if (!snd_mixer_selem_is_active(element) || !snd_mixer_selem_has_playback_volume(element))
            continue;
        if (std::strcmp(snd_mixer_selem_get_name(element), "Master") == 0)
            return element;
        if (!first)
            first = element;
    }
    return first;
}

} // namespace

AlsaMasterVolume::AlsaMasterVolume(QString device)
    : m_device(std::move(device))
{ }

std::optional<int> AlsaMasterVolume::level()
{
    const Mixer mixer = openMixer(m_device);
    snd_mixer_elem_t* element = mixer ? masterElement(mixer.get()) : nullptr;
    long min = 0;
    long max = 0;
    long value = 0;
    // A mono element answers for its one channel under the front-left name.
    if (!element || snd_mixer_selem_get_playback_volume_range(element, &min, &max) < 0
        || snd_mixer_selem_get_playback_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &value) < 0)
        return std::nullopt;
    return master_volume::levelFromMixerValue(value, min, max);
}

bool AlsaMasterVolume::setLevel(int level)
{
    const Mixer mixer = openMixer(m_device);
    snd_mixer_elem_t* element = mixer ? masterElement(mixer.get()) : nullptr;
    long min = 0;
    long max = 0;
    // The && order matters: min and max are filled before the level is converted with them. All
    // channels get the same value, which evens out a difference between left and right.
    return element && snd_mixer_selem_get_playback_volume_range(element, &min, &max) >= 0
        && snd_mixer_selem_set_playback_volume_all(
               element, master_volume::mixerValueFromLevel(level, min, max))
        >= 0;
}

} // namespace tanvolet
