#pragma once

#include "bell/engine/schedule_state.h"

#include <QString>

namespace tanvolet {

class PlayerControl;

// The level sliders that may change the volume of the sound playing now.
enum class LevelSlider { SesOgrn, SesOgrt, SesDersBitti, SesIstiklal, SesAnons, SesGSimdi, SesAra, SesDers };

// Whether moving slider changes the volume of what plays now. file is the slider's own file (the bell's, the
// anthem's, the announcement being edited, the browser's selected file); the music sliders follow the list
// the last song was started from, whatever plays now.
bool sliderActsNow(LevelSlider slider, const QString& file, const PlayerControl& player,
    ScheduleState::MusicSource lastSongFrom);

} // namespace tanvolet
