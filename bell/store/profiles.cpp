/*
 * Reads the stored profile rows, works out which one applies on a given day, and sets up the main
 * profile when the table is empty. Dates stay text in ProfileRow and are parsed only when a day is
 * looked up, so an unreadable date does not stop the list from loading. ProfileCondition supplies
 * a WHERE text and its bound values as a pair, which must be used together.
 */
#include "bell/store/profiles.h"

#include "bell/store/database.h"
#include "bell/store/schema.h"

#include <QVariant>
#include <algorithm>

namespace tanvolet {

QString ProfileCondition::sql() const
{
    // named("") is not the same as noProfile(): it binds an empty text, which does not match rows
    // where DUZEN is NULL.
    return m_name ? QStringLiteral("(DUZEN = ?)") : QStringLiteral("(DUZEN = '' OR DUZEN IS NULL)");
}

QVariantList ProfileCondition::values() const
{
    return m_name ? QVariantList { *m_name } : QVariantList {};
}

QDate parseStoredDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

QList<ProfileRow> readProfiles(const Database& db, bool* ok)
{
    QList<ProfileRow> rows;
    bool ran = false;
    QSqlQuery query = db.run(
        QStringLiteral("SELECT DUZEN, DUZENBASLANGIC, DUZENBITIS, ANADUZEN FROM TABLEDUZEN ORDER BY rowid"),
        {}, &ran);
    while (ran && query.next()) {
        rows.append({ query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString() });
    }
    // A failed query and an empty table both give an empty list; only ok tells them apart.
    if (ok)
        *ok = ran;
    return rows;
}

std::optional<QString> chooseProfileInForce(const QList<ProfileRow>& profiles, const QDate& day)
{
    struct Candidate
    {
        qint64 length;
        QString mark;
        qsizetype order;
    };
    QList<Candidate> candidates;
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        const QDate start = parseStoredDate(profiles[i].DUZENBASLANGIC);
        const QDate end = parseStoredDate(profiles[i].DUZENBITIS);
        // Both ends are inclusive, and a range whose end lies before its start covers no day.
        if (!start.isValid() || !end.isValid() || start > day || end < day)
            continue;
        // The length is the distance between the ends: 0 for a single day, 36525 for 01.01.2000 to
        // 01.01.2100, so a dated week beats a profile without a range.
        candidates.append({ start.daysTo(end), profiles[i].ANADUZEN, i });
    }
    if (candidates.isEmpty())
        return std::nullopt;
    const auto best
        = std::min_element(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
              if (a.length != b.length)
                  return a.length < b.length;
              // "Geçerli" sorts above "-", so the greater mark comes first.
              if (a.mark != b.mark)
                  return a.mark > b.mark;
              return a.order < b.order;
          });
    return profiles[best->order].DUZEN;
}

bool createMainProfileOnFirstStart(Database& db, bool* created)
{
    *created = false;
    const QString name = QString::fromUtf8(kMainProfileName);
    bool claimed = false;
    // The check and the claim are one write transaction: a second program starting at the same moment
    // waits, then finds the profile and claims nothing.
    const bool done = db.inImmediateTransaction([&] {
        bool ok = false;
        QSqlQuery count = db.run(QStringLiteral("SELECT COUNT(*) FROM TABLEDUZEN"), {}, &ok);
        if (!ok || !count.next())
            return false;
        if (count.value(0).toLongLong() > 0)
            return true;
        claimed = true;
        bool step = false;
        db.run(QStringLiteral(
                   "INSERT INTO TABLEDUZEN (DUZEN,DUZENBASLANGIC,DUZENBITIS,ANADUZEN) VALUES (?,?,?,?)"),
            { name, QString::fromLatin1(kNoRangeStart), QString::fromLatin1(kNoRangeEnd),
                QString::fromUtf8(kMainMark) },
            &step);
        // The special bells too: a school's timetable from before profiles keeps its special bells.
        for (const QString& table : profileTables() + QStringList { QStringLiteral("TABLEOZELZIL") }) {
            // Checks the step before it, first the insert and then each update; the last update is
            // checked by the return below.
            if (!step)
                return false;
            db.run(QStringLiteral("UPDATE %1 SET DUZEN = ?").arg(table), { name }, &step);
        }
        return step;
    });
    *created = done && claimed;
    return done;
}

} // namespace tanvolet
