/*
 * Describes the database as data: the tables with their ordered columns, the columns an upgrade
 * adds, and the SQL text for one column. The lists are built on first call, kept as function-local
 * statics and handed out by reference, so they can refer to one another without depending on
 * initialisation order between source files. The day tables and the profile tables feed both the
 * schema and the upgrade entries, so a change to either list reaches both. columnSql() turns a
 * description into SQL and fills in the type's default where none is given.
 */
#include "bell/store/schema.h"

namespace tanvolet {

const QStringList& dayTables()
{
    static const QStringList tables = {
        "TABLESAATPZT",
        "TABLESAATSALI",
        "TABLESAATCRS",
        "TABLESAATPRS",
        "TABLESAATCUMA",
        "TABLESAATCTESI",
        "TABLESAATPAZAR",
    };
    return tables;
}

const QStringList& dayCodes()
{
    // Matched to dayTables() by index: position 2 is CRS here and TABLESAATCRS there, so both
    // lists must change together.
    static const QStringList codes = { "PZT", "SALI", "CRS", "PRS", "CUMA", "CTESI", "PAZAR" };
    return codes;
}

const QStringList& profileTables()
{
    // Eleven tables: these four, then the seven day tables. TABLEOZELZIL also has a DUZEN column
    // but is not listed, so code that needs it must add it itself.
    static const QStringList tables
        = QStringList { "TABLEANONS", "TABLEAYARLAR", "TABLELISTEARA", "TABLELISTEDERS" } + dayTables();
    return tables;
}

namespace {

// The empty literal makes columnSql() fall back to the default of the type; the two helpers below
// rely on the same rule.
ColumnDef text(const QString& name)
{
    return { name, ColumnType::Text, {} };
}
ColumnDef number(const QString& name)
{
    return { name, ColumnType::Integer, {} };
}
ColumnDef memo(const QString& name)
{
    return { name, ColumnType::Memo, {} };
}

QList<TableDef> buildDeliveredSchema()
{
    QList<TableDef> tables;
    tables.append(
        { "TABLEDUZEN", { text("DUZEN"), text("DUZENBASLANGIC"), text("DUZENBITIS"), text("ANADUZEN") } });

    tables.append({ "TABLEAYARLAR",
        {
            number("DERSTECAL"),
            number("ARADACAL"),
            number("DERSBASLADI"),
            number("OGRTBASLADI"),
            number("DERSBITTI"),
            text("DERSBASLADIPATH"),
            text("OGRTBASLADIPATH"),
            text("DERSBITTIPATH"),
            number("DERSSEVIYE"),
            number("ARASEVIYE"),
            number("OGRNSEVIYE"),
            number("OGRTSEVIYE"),
            number("DERSBITTISEVIYE"),
            number("ZILCALMA"),
            text("SIMDI"),
            number("ARASONCALAN"),
            number("DERSSONCALAN"),
            number("SIMDISEVIYE"),
            number("SIMDIGSEVIYE"),
            text("OGRNZILSURESI"),
            text("OGRTZILSURESI"),
            text("BITTIZILSURESI"),
            text("DUZEN"),
            text("OGRNZILSURESIANONS"),
            text("OGRTZILSURESIANONS"),
            text("BITTIZILSURESIANONS"),
            text("OGRNSEVIYEANONS"),
            text("OGRTSEVIYEANONS"),
            text("DERSBITTISEVIYEANONS"),
            text("DERSBASLADIPATHANONS"),
            text("OGRTBASLADIPATHANONS"),
            text("DERSBITTIPATHANONS"),
            text("DERSBASLADIANONS"),
            text("OGRTBASLADIANONS"),
            text("DERSBITTIANONS"),
            number("OTOANFI"),
            text("COMPORT"),
            text("AMFIBEKLEME"),
            number("CIN"),
            number("OTOMATIK"),
            number("HAFTAICI"),
            number("HAFTASONU"),
            number("ANONSCAL"),
            text("ZEMINRENGI"),
            text("DUGMERENGI"),
            text("GRUPZEMINRENGI"),
        } });

    // The single quotes belong to the value, because columnSql() pastes a default into the
    // statement unchanged. The text inside must stay equal to kUnsetTime.
    const QString unsetTime = QStringLiteral("'__:__'");
    // Gives a quoted literal of kSlotFlagLength zeros, 96 characters between the quotes.
    const QString noFlags = u'\'' + QString(kSlotFlagLength, u'0') + u'\'';
    for (const QString& table : dayTables()) {
        TableDef day { table, {} };
        // These columns are grouped by prefix: OGRN1 to OGRN24, then BASLA1 to BASLA24, then
        // BITIR1 to BITIR24.
        for (const char* prefix : { "OGRN", "BASLA", "BITIR" }) {
            for (int n = 1; n <= kSlotCount; ++n)
                day.columns.append({ prefix + QString::number(n), ColumnType::Text, unsetTime });
        }
        day.columns.append({ "SAATCHECK", ColumnType::Text, noFlags });
        day.columns.append(text("DUZEN"));
        // Here the slot is the outer loop, so the columns interleave: OBASLA1, OBITIR1, OOGRN1,
        // OBASLA2 and so on. With the 72 columns above, SAATCHECK and DUZEN, a day table has 146
        // columns.
        for (int n = 1; n <= kSlotCount; ++n) {
            for (const char* prefix : { "OBASLA", "OBITIR", "OOGRN" })
                day.columns.append(text(prefix + QString::number(n)));
        }
        tables.append(day);
    }

    tables.append({ "TABLEOZELZIL",
        { text("GUN"), text("DERS"), memo("OGRENCI"), memo("OGRETMEN"), memo("CIKIS"), text("DUZEN") } });
    // The column order of this table is part of the format: readers take columns 0 to 4 by position.
    tables.append({ "TABLEANONS",
        { text("TARIH"), text("SAAT"), text("SUREC"), text("SEVIYE"), text("SES_DOSYASI"), text("DUZEN") } });
    tables.append({ "TABLELISTEARA", { text("SARKIISIMARA"), text("SARKIPATHARA"), text("DUZEN") } });
    tables.append({ "TABLELISTEDERS", { text("SARKIISIMDERS"), text("SARKIPATHDERS"), text("DUZEN") } });
    tables.append({ "TABLEOKUL", { text("OKULADI") } });
    tables.append({ "TABLEGENEL", { text("OKULADI"), text("MUDURADI") } });
    return tables;
}

// Lists the columns in the order ensureColumn() handles them. For a missing table the first entry
// creates it with that one column and the later entries add the others, so a table can be built
// from nothing only if each of its columns is listed here. TABLEDUZEN, TABLEOZELZIL and TABLEGENEL
// are listed in full. Leaving out one of their columns would make the upgrade refuse files that
// lack the table.
QList<UpgradeEntry> buildUpgradeEntries()
{
    QList<UpgradeEntry> entries;
    // An entry carries no default literal, so an added column gets its type's default. A column
    // that needs another default, as OGRN1 does, cannot be expressed here.
    auto add = [&](const QString& table, const QString& column, ColumnType type = ColumnType::Text) {
        entries.append({ table, column, type });
    };
    add("TABLEGENEL", "OKULADI");
    add("TABLEGENEL", "MUDURADI");
    for (const char* column : { "ZEMINRENGI", "DUGMERENGI", "GRUPZEMINRENGI", "COMPORT", "AMFIBEKLEME",
             "OGRNZILSURESI", "OGRTZILSURESI", "BITTIZILSURESI", "OGRNZILSURESIANONS", "OGRTZILSURESIANONS",
             "BITTIZILSURESIANONS", "OGRNSEVIYEANONS", "OGRTSEVIYEANONS", "DERSBITTISEVIYEANONS",
             "DERSBASLADIPATHANONS", "OGRTBASLADIPATHANONS", "DERSBITTIPATHANONS", "DERSBASLADIANONS",
             "OGRTBASLADIANONS", "DERSBITTIANONS" })
        add("TABLEAYARLAR", column);
    add("TABLEOZELZIL", "GUN");
    add("TABLEOZELZIL", "DERS");
    add("TABLEOZELZIL", "OGRENCI", ColumnType::Memo);
    add("TABLEOZELZIL", "OGRETMEN", ColumnType::Memo);
    add("TABLEOZELZIL", "CIKIS", ColumnType::Memo);
    add("TABLEOZELZIL", "DUZEN");
    // 24 slots, 7 tables and 3 prefixes make 504 entries, by far the largest share of the list.
    for (int n = 1; n <= kSlotCount; ++n) {
        for (const QString& table : dayTables()) {
            for (const char* prefix : { "OBASLA", "OBITIR", "OOGRN" })
                add(table, prefix + QString::number(n));
        }
    }
    for (const char* column : { "DUZEN", "DUZENBASLANGIC", "DUZENBITIS", "ANADUZEN" })
        add("TABLEDUZEN", column);
    for (const QString& table : profileTables())
        add(table, "DUZEN");
    return entries;
}

} // namespace

const QList<TableDef>& deliveredSchema()
{
    static const QList<TableDef> tables = buildDeliveredSchema();
    return tables;
}

const QList<UpgradeEntry>& upgradeEntries()
{
    static const QList<UpgradeEntry> entries = buildUpgradeEntries();
    return entries;
}

// Gives, for example, "DERS" TEXT DEFAULT '' or "OGRN1" TEXT DEFAULT '__:__', with the name in
// double quotes. The name is not escaped, so it must not contain a double quote itself.
QString columnSql(const ColumnDef& column)
{
    QString sql = u'"' + column.name + u'"';
    // There is no fallback case: a new ColumnType without its own case would yield a bare name
    // with neither type nor default.
    switch (column.type) {
    case ColumnType::Text:
    case ColumnType::Memo:
        sql += QStringLiteral(" TEXT DEFAULT ");
        sql += column.defaultLiteral.isEmpty() ? QStringLiteral("''") : column.defaultLiteral;
        break;
    case ColumnType::Integer:
        sql += QStringLiteral(" INTEGER DEFAULT ");
        sql += column.defaultLiteral.isEmpty() ? QStringLiteral("0") : column.defaultLiteral;
        break;
    }
    return sql;
}

} // namespace tanvolet
