#pragma once

#include "bell/audio/master_volume.h"

namespace tanvolet {

// ALSA's simple mixer, for machines without a sound server: the "Master" playback element of a control
// device ("default" unless told), else its first element with a playback volume. The mixer is opened for each
// call, so a card that came or went since the last one is seen.
class AlsaMasterVolume final : public MasterVolume
{
public:
    explicit AlsaMasterVolume(QString device = QStringLiteral("default"));

    std::optional<int> level() override;
    bool setLevel(int level) override;
    QString backendName() const override { return QStringLiteral("alsa"); }

private:
    QString m_device;
};

} // namespace tanvolet
