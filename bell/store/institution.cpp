/*
 * Keeps the institution's name in the OKULADI column of two tables, giving an empty table a
 * placeholder row and saving a new name to both together.
 */
#include "bell/store/institution.h"

#include "bell/store/database.h"

namespace tanvolet {

namespace {
const char* const kInstitutionTables[] = { "TABLEOKUL", "TABLEGENEL" };
}

bool ensureInstitutionRows(Database& db)
{
    bool allOk = true;
    for (const char* table : kInstitutionTables) {
        bool ok = false;
        QSqlQuery count
            = db.run(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)), {}, &ok);
        // ok holds the result of the count and then, for an empty table, of the insert. A failure
        // in one table does not keep the other from being tried.
        if (ok && count.next() && count.value(0).toLongLong() == 0) {
            db.run(QStringLiteral("INSERT INTO %1 (OKULADI) VALUES (?)").arg(QLatin1String(table)),
                { QString::fromUtf8(kUnsetInstitutionName) }, &ok);
        }
        allOk = allOk && ok;
    }
    return allOk;
}

bool saveInstitutionName(Database& db, const QString& name)
{
    return db.inTransaction([&] {
        for (const char* table : kInstitutionTables) {
            bool ok = false;
            // An empty table has no row to update and still counts as success, so the rows must
            // exist beforehand.
            db.run(QStringLiteral("UPDATE %1 SET OKULADI = ?").arg(QLatin1String(table)), { name }, &ok);
            if (!ok)
                return false;
        }
        return true;
    });
}

} // namespace tanvolet
