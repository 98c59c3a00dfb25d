#pragma once

#include "bell/store/schema.h"

namespace tanvolet {

class Database;

enum class EnsureResult { AlreadyPresent = 0, ColumnAdded = 1, TableCreated = 2, Failed = -1 };

// Adds a missing table or column with its type and default; never changes anything that exists.
EnsureResult ensureColumn(Database& db, const UpgradeEntry& entry);

// The delivered tables the upgrade cannot make whole (it would create them with a few columns only).
QStringList tablesTheUpgradeCannotCreate();

// Walks every upgrade entry in one transaction, so a failed upgrade leaves the file as it was. A file that
// lacks a table of tablesTheUpgradeCannotCreate() is refused before anything is written.
// Returns false with a Turkish explanation when it could not complete.
bool upgradeSchema(Database& db, QString* error = nullptr);

} // namespace tanvolet
