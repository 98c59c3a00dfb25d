#pragma once

#include "bell/engine/bell_settings.h"

#include <QString>

namespace tanvolet {

class Database;

// The sound-and-level settings of one profile (or of the rows of no profile), written to its row of TABLEAYARLAR with the music positions.
// False when the statement failed (the row is then unchanged).
bool saveProfileSettings(Database& db, const ProfileCondition& profile, const BellSettings& settings,
    int araSonCalan, int dersSonCalan);

// The constants shared by every profile (amplifier, resident presence, automatic operation, colours), written
// to every row of TABLEAYARLAR.
bool saveConstants(Database& db, const BellSettings& settings);

// Copies the constants' fields from one settings value into another (a save of the constants updates the
// loaded row without touching its per-profile fields).
void takeConstants(BellSettings& into, const BellSettings& from);

} // namespace tanvolet
