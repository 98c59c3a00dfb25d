#pragma once

#include <QString>

namespace tanvolet {

class Database;
class EmbeddedResources;
class EventLog;

// Empty when the data folder exists and can be written; else a Turkish explanation.
QString checkDataFolder(const QString& folder);

// Opens the database, brings its schema up to date and keeps a one-time backup copy of it in
// <data folder>/yedek. Any failure stops the start: returns false with a Turkish explanation.
bool prepareDatabase(Database& db, const QString& dataFolder, EventLog& log, QString* error);

// The files a start writes into the data folder when missing: the test sounds and the default bells.
void writeStartFiles(const EmbeddedResources& resources, EventLog& log);

} // namespace tanvolet
