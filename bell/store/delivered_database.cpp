#include "bell/store/delivered_database.h"

#include "bell/store/database.h"
#include "bell/store/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tanvolet {

namespace {

bool createTables(QSqlDatabase& db, QString* error)
{
    for (const TableDef& table : deliveredSchema()) {
        QStringList columns;
        for (const ColumnDef& column : table.columns)
            columns.append(columnSql(column));
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table.name, columns.join(u',')))) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

bool insertRow(QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values,
    QString* error)
{
    QSqlQuery query(db);
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    query.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

bool insertDeliveredRows(QSqlDatabase& db, const DeliveredBells& bells, QString* error)
{
    const QString none = QStringLiteral("");
    // The values a new profile gets, with the delivered bell sounds chosen.
    const QList<std::pair<const char*, QVariant>> settings = {
        { "DERSTECAL", 0 },
        { "ARADACAL", 1 },
        { "DERSBASLADI", 1 },
        { "OGRTBASLADI", 1 },
        { "DERSBITTI", 1 },
        { "DERSBASLADIPATH", bells.student },
        { "OGRTBASLADIPATH", bells.teacher },
        { "DERSBITTIPATH", bells.exit },
        { "DERSSEVIYE", 7 },
        { "ARASEVIYE", 7 },
        { "OGRNSEVIYE", 7 },
        { "OGRTSEVIYE", 7 },
        { "DERSBITTISEVIYE", 7 },
        { "ZILCALMA", 0 },
        { "SIMDI", none },
        { "ARASONCALAN", 0 },
        { "DERSSONCALAN", 0 },
        { "SIMDISEVIYE", 7 },
        { "SIMDIGSEVIYE", 7 },
        { "OGRNZILSURESI", "0" },
        { "OGRTZILSURESI", "0" },
        { "BITTIZILSURESI", "0" },
        { "DUZEN", none },
        { "OGRNZILSURESIANONS", "0" },
        { "OGRTZILSURESIANONS", "0" },
        { "BITTIZILSURESIANONS", "0" },
        { "OGRNSEVIYEANONS", "7" },
        { "OGRTSEVIYEANONS", "7" },
        { "DERSBITTISEVIYEANONS", "7" },
        { "DERSBASLADIPATHANONS", none },
        { "OGRTBASLADIPATHANONS", none },
        { "DERSBITTIPATHANONS", none },
        { "DERSBASLADIANONS", "0" },
        { "OGRTBASLADIANONS", "0" },
        { "DERSBITTIANONS", "0" },
    };
    QStringList settingsColumns;
    QVariantList settingsValues;
    for (const auto& [column, value] : settings) {
        settingsColumns.append(QString::fromLatin1(column));
        // A missing bell sound is stored as the empty text, never as NULL.
        settingsValues.append(value.isNull() ? QVariant(none) : value);
    }
    if (!insertRow(db, "TABLEAYARLAR", settingsColumns, settingsValues, error))
        return false;

    QStringList dayColumns;
    QVariantList dayValues;
    for (int n = 1; n <= kSlotCount; ++n) {
        for (const char* prefix : { "BASLA", "BITIR", "OGRN" }) {
            dayColumns.append(prefix + QString::number(n));
            dayValues.append(QString::fromLatin1(kUnsetTime));
        }
    }
    dayColumns << "SAATCHECK"
               << "DUZEN";
    dayValues << QString(kSlotFlagLength, u'0') << QString("");
    for (const QString& table : dayTables()) {
        if (!insertRow(db, table, dayColumns, dayValues, error))
            return false;
    }
    return true;
}

} // namespace

CreateResult createDeliveredDatabase(const QString& filePath, const DeliveredBells& bells, QString* error)
{
    QString ignored;
    QString& message = error ? *error : ignored;
    if (QFileInfo::exists(filePath))
        return CreateResult::AlreadyExists;

    const QString partial = filePath + QStringLiteral(".partial");
    QFile::remove(partial);
    bool ok = false;
    {
        const QString connectionName = QStringLiteral("tanvolet-create");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            db.setDatabaseName(partial);
            if (db.open()) {
                ok = db.transaction() && createTables(db, &message)
                    && insertDeliveredRows(db, bells, &message) && db.commit();
                if (!ok && message.isEmpty())
                    message = db.lastError().text();
                db.close();
            } else {
                message = db.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
    if (ok && !QFile::rename(partial, filePath)) {
        message = QStringLiteral("Dosya yazılamadı: %1").arg(filePath);
        ok = false;
    }
    if (!ok) {
        QFile::remove(partial);
        message = QStringLiteral("Veritabanı oluşturulamadı:\n%1\n%2").arg(filePath, message);
        return CreateResult::Failed;
    }
    return CreateResult::Created;
}

} // namespace tanvolet
