#pragma once

#include <QString>

namespace tanvolet {

// The bell sounds a fresh installation is delivered with, pre-selected in its settings row.
struct DeliveredBells
{
    QString student;
    QString teacher;
    QString exit;
};

enum class CreateResult { Created, AlreadyExists, Failed };

// Writes the delivered database (schema, one settings row with the values a new profile gets, one
// empty timetable row per day table, empty institution tables) to filePath when no file is there.
// The file appears whole or not at all.
CreateResult createDeliveredDatabase(
    const QString& filePath, const DeliveredBells& bells, QString* error = nullptr);

} // namespace tanvolet
