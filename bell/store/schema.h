#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tanvolet {

enum class ColumnType {
    Text, // TEXT, default the empty text unless stated
    Memo, // TEXT, default the empty text
    Integer, // INTEGER, default 0
};

struct ColumnDef
{
    QString name;
    ColumnType type = ColumnType::Text;
    // SQL literal of the default; empty means the type's default.
    QString defaultLiteral;
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
};

struct UpgradeEntry
{
    QString table;
    QString column;
    ColumnType type = ColumnType::Text;
};

inline constexpr int kSlotCount = 24;
inline constexpr int kSlotFlagLength = 96;
inline constexpr auto kUnsetTime = "__:__";

// The seven day tables, Monday first.
const QStringList& dayTables();
// Weekday codes in the same order (PZT ... PAZAR).
const QStringList& dayCodes();
// Tables whose rows belong to a profile through DUZEN, in the order the first start claims them.
const QStringList& profileTables();

// Every table of the delivered database with its columns in order.
const QList<TableDef>& deliveredSchema();
// Columns added at every start when missing, in the order they are checked.
const QList<UpgradeEntry>& upgradeEntries();

// "TEXT DEFAULT ''" and the like, for CREATE TABLE and ALTER TABLE.
QString columnSql(const ColumnDef& column);

} // namespace tanvolet
