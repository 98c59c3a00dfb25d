/*
 * Decides whether moving a level slider is heard at once: the two music sliders go by the list the
 * last song came from, the others by whether the player has the slider's own file.
 */
#include "bell/engine/live_levels.h"

#include "bell/audio/player_control.h"

namespace tanvolet {

bool sliderActsNow(LevelSlider slider, const QString& file, const PlayerControl& player,
    ScheduleState::MusicSource lastSongFrom)
{
    switch (slider) {
    case LevelSlider::SesAra:
        return lastSongFrom == ScheduleState::MusicSource::Break;
    case LevelSlider::SesDers:
        return lastSongFrom == ScheduleState::MusicSource::Lesson;
    case LevelSlider::SesGSimdi:
        // The browser's file is compared with what the player holds, protected or not.
        return !file.isEmpty() && player.player().currentSource() == file;
    // An empty file never matches, so a slider without a sound leaves the current volume alone.
    case LevelSlider::SesOgrn:
    case LevelSlider::SesOgrt:
    case LevelSlider::SesDersBitti:
    case LevelSlider::SesIstiklal:
    case LevelSlider::SesAnons:
        return !file.isEmpty() && player.soundPlayingIs(file);
    }
    return false;
}

} // namespace tanvolet
