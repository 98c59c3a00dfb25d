/*
 * Reads a profile's music lists and dated announcements from the database. Both loaders filter the
 * rows through fileExists into a local list and assign it to the caller's only after a successful
 * query, so a reload replaces the old entries and a failed one leaves them alone.
 */
#include "bell/engine/schedule_lists.h"

#include "bell/store/database.h"

namespace tanvolet {

bool loadMusicList(Database& db, const ProfileCondition& condition, MusicKind kind, MusicList& list,
    const std::function<bool(const QString&)>& fileExists)
{
    const QString sql = kind == MusicKind::Break
        ? QStringLiteral("SELECT SARKIISIMARA, SARKIPATHARA FROM TABLELISTEARA WHERE %1 ORDER BY rowid")
        : QStringLiteral("SELECT SARKIISIMDERS, SARKIPATHDERS FROM TABLELISTEDERS WHERE %1 ORDER BY rowid");
    bool ok = false;
    QSqlQuery query = db.run(sql.arg(condition.sql()), condition.values(), &ok);
    if (!ok)
        return false;
    MusicList loaded;
    while (query.next()) {
        const QString path = query.value(1).toString();
        // Skipping the whole row keeps names and paths the same length.
        if (path.isEmpty() || !fileExists(path))
            continue;
        loaded.names.append(query.value(0).toString());
        loaded.paths.append(path);
    }
    list = loaded;
    return true;
}

bool loadAnnouncements(Database& db, const ProfileCondition& condition, QList<AnnouncementRow>& rows,
    const std::function<bool(const QString&)>& fileExists)
{
    bool ok = false;
    QSqlQuery query
        = db.run(QStringLiteral(
                     "SELECT TARIH, SAAT, SUREC, SEVIYE, SES_DOSYASI FROM TABLEANONS WHERE %1 ORDER BY rowid")
                     .arg(condition.sql()),
            condition.values(), &ok);
    if (!ok)
        return false;
    QList<AnnouncementRow> loaded;
    while (query.next()) {
        const QString file = query.value(4).toString();
        // The command test comes first: "Amfiyi Aç" is no file, so fileExists would drop the row.
        if (!isAmplifierCommand(file) && (file.isEmpty() || !fileExists(file)))
            continue;
        // A time stored as "08:30:00" becomes "08:30"; a shorter text is kept as it is.
        loaded.append({ query.value(0).toString(), query.value(1).toString().left(5),
            query.value(2).toString(), query.value(3).toString(), file });
    }
    rows = loaded;
    return true;
}

} // namespace tanvolet
