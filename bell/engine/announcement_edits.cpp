/*
 * Turns the choices made for an announcement into a row of texts and writes a profile's whole list
 * to the database. buildAnnouncement relies on announcementDateKey returning an empty text to
 * reject a kind; saveAnnouncements takes finished rows and does not check them again.
 */
#include "bell/engine/announcement_edits.h"

#include "bell/engine/day_timetable.h"
#include "bell/store/database.h"

namespace tanvolet {

QString announcementDateKey(const QString& kind, const QDate& date)
{
    // The day is padded here, "05." for the fifth, but not in the monthly form, "5. Günü". An
    // invalid date gives an empty text, so no row is built.
    if (kind == QString::fromUtf8(kAnnouncementOnce))
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    if (kind == QString::fromUtf8(kAnnouncementDaily))
        return QStringLiteral("-");
    if (kind == QString::fromUtf8(kAnnouncementWeekly))
        return GunAdi(date.dayOfWeek());
    if (kind == QString::fromUtf8(kAnnouncementMonthly))
        return QString::number(date.day()) + QStringLiteral(". Günü");
    return {};
}

std::optional<AnnouncementRow> buildAnnouncement(
    const QString& kind, const QDate& date, const QTime& time, int level, const QString& file)
{
    const QString key = announcementDateKey(kind, date);
    // Trimming serves only this test; the row keeps the file text as given.
    if (key.isEmpty() || file.trimmed().isEmpty())
        return std::nullopt;
    // Times are compared as text by the engine, so 7:05 must be written "07:05".
    return AnnouncementRow { key, time.toString(QStringLiteral("HH:mm")), kind, QString::number(level),
        file };
}

bool saveAnnouncements(
    Database& db, const ProfileCondition& profile, const QList<AnnouncementRow>& rows, bool enabled)
{
    // The rows of no profile are written with an empty owner, never NULL.
    const QString owner = profile.holdsName() ? profile.name() : QStringLiteral("");
    return db.inTransaction([&] {
        bool ok = false;
        // Later statements run only while ok holds: if the second of three inserts fails, the
        // third and the UPDATE are skipped and the result is false.
        db.run(QStringLiteral("DELETE FROM TABLEANONS WHERE %1").arg(profile.sql()), profile.values(), &ok);
        // Rows come back in rowid order: inserted one by one, they keep the list's order.
        for (qsizetype i = 0; ok && i < rows.size(); ++i) {
            const AnnouncementRow& row = rows[i];
            db.run(QStringLiteral("INSERT INTO TABLEANONS (TARIH, SAAT, SUREC, SEVIYE, SES_DOSYASI, DUZEN) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                { row.TARIH, row.SAAT, row.SUREC, row.SEVIYE, row.SES_DOSYASI, owner }, &ok);
        }
        if (ok) {
            // The placeholder for ANONSCAL comes before those of the profile's condition, so its
            // value must lead the list.
            db.run(QStringLiteral("UPDATE TABLEAYARLAR SET ANONSCAL = ? WHERE %1").arg(profile.sql()),
                QVariantList { enabled ? 1 : 0 } + profile.values(), &ok);
        }
        return ok;
    });
}

} // namespace tanvolet
