/*
 * Loads a profile's settings row into a BellSettings and picks the values for one bell out of it.
 * loadBellSettings selects a single row and passes its columns through RowReader, whose methods
 * each hold one rule for missing or bad values. settingsOf and specialBellSettings both return a
 * KindSettings, one from the loaded fields and the other from a tag's text, so ordinary and
 * special bells come out in the same shape. Durations stay list indexes in all of these;
 * bellDurationSeconds and specialDurationSeconds turn an index into seconds.
 */
#include "bell/engine/bell_settings.h"

#include "bell/store/database.h"

#include <QSqlRecord>

namespace tanvolet {

KindSettings settingsOf(const BellSettings& s, BellKind kind)
{
    // The braces fill KindSettings by position, so the order here must match its member order.
    // Swapping a level with a duration would still compile, as both are int.
    switch (kind) {
    case BellKind::Student:
        return { s.chkDersBasladi, s.txtDersBasladi, s.SesOgrn, s.cmbOgrnCalSuresi, s.chkDersBasladiAnons,
            s.txtDersBasladiAnons, s.SesOgrnAnons, s.cmbOgrnCalSuresiAnons };
    case BellKind::Teacher:
        return { s.chkOgrtBasladi, s.txtOgrtBasladi, s.SesOgrt, s.cmbOgretmenCalSuresi, s.chkOgrtBasladiAnons,
            s.txtOgrtBasladiAnons, s.SesOgrtBasladiAnons, s.cmbOgretmenCalSuresiAnons };
    case BellKind::Exit:
        return { s.chkDersBitti, s.txtDersBitti, s.SesDersBitti, s.cmbCikisCalSuresi, s.chkDersBittiAnons,
            s.txtDersBittiAnons, s.SesDersBittiAnons, s.cmbCikisCalSuresiAnons };
    case BellKind::None:
        break;
    }
    // BellKind::None ends here with the defaults: disabled, no files, zero levels and durations.
    return {};
}

KindSettings specialBellSettings(const QString& tag)
{
    // value() gives an empty string past the last field and toInt() gives 0 for text that is no
    // number, so a short tag yields empty files and zeros. "1|a.wav|7|3|0||0|0" gives an enabled
    // bell with a.wav, level 7, duration index 3 and no announcement.
    const QStringList fields = tag.split(u'|');
    return { fields.value(0) != QLatin1String("0"), fields.value(1), fields.value(2).toInt(),
        fields.value(3).toInt(), fields.value(4) != QLatin1String("0"), fields.value(5),
        fields.value(6).toInt(), fields.value(7).toInt() };
}

int bellDurationSeconds(int index)
{
    // The position is the list index: 11 gives 15 seconds and 15 gives 50. An index outside the
    // list gives 0, the same as the first entry.
    static const int seconds[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 30, 40, 50 };
    return index >= 0 && index < 16 ? seconds[index] : 0;
}

int specialDurationSeconds(int index)
{
    // Continues the shorter list from index 16: 16 gives 60 seconds and 25 gives 3600. An index
    // outside both lists falls through to bellDurationSeconds and gives 0.
    static const int longer[] = { 60, 90, 120, 300, 600, 900, 1200, 1800, 2700, 3600 };
    if (index >= 16 && index < 26)
        return longer[index - 16];
    return bellDurationSeconds(index);
}

namespace {

// Reads columns of the row the query stands on. It keeps only a reference, so the query must
// outlive the reader and stay on that row.
class RowReader
{
public:
    RowReader(const QSqlQuery& query, std::function<bool(const QString&)> fileExists)
        : m_query(query)
        , m_fileExists(std::move(fileExists))
    { }

    // Converts by way of trimmed text, so a cell holding " 7 " reads as 7. Null and text that is
    // no whole number both give an empty result, which flag and level take as "leave the target
    // alone".
    std::optional<int> number(const char* column) const
    {
        const QVariant value = m_query.value(QString::fromLatin1(column));
        if (value.isNull())
            return std::nullopt;
        bool ok = false;
        const int result = value.toString().trimmed().toInt(&ok);
        return ok ? std::optional<int>(result) : std::nullopt;
    }
    void flag(const char* column, bool& target) const
    {
        // Any number except 0 counts as on, so -1 does too.
        if (auto v = number(column))
            target = *v != 0;
    }
    void level(const char* column, int& target) const
    {
        // Out-of-range levels are pulled to the nearest end: 12 becomes 10 and -3 becomes 0.
        if (auto v = number(column))
            target = std::clamp(*v, 0, 10);
    }
    // Unlike flag and level, this writes the target every time: 15 stays 15, while 16, -1, Null or
    // text that is no number gives 0.
    void duration(const char* column, int& target) const
    {
        const QVariant value = m_query.value(QString::fromLatin1(column));
        if (value.isNull()) {
            target = 0;
            return;
        }
        // Anything but an index of the list shows its first entry.
        const std::optional<int> v = number(column);
        target = (!v || *v <= 0 || *v > 15) ? 0 : *v;
    }
    void path(const char* column, QString& target) const
    {
        const QVariant value = m_query.value(QString::fromLatin1(column));
        const QString path = value.isNull() ? QString() : value.toString();
        // The target is overwritten even when the file is missing, so a path from an earlier load
        // does not survive. The empty check comes first and keeps fileExists from being called
        // with an empty path.
        target = !path.isEmpty() && m_fileExists(path) ? path : QString();
    }
    void colour(const char* column, QString& target, const char* fallback) const
    {
        const QVariant value = m_query.value(QString::fromLatin1(column));
        const QString text = value.isNull() ? QString() : value.toString().trimmed();
        target = text.isEmpty() ? QString::fromLatin1(fallback) : text;
    }

private:
    const QSqlQuery& m_query;
    std::function<bool(const QString&)> m_fileExists;
};

} // namespace

bool loadBellSettings(Database& db, const ProfileCondition& condition, BellSettings& s,
    const std::function<bool(const QString&)>& fileExists)
{
    bool ok = false;
    // Ordering by rowid makes the choice repeatable when several rows match: the lowest rowid is
    // used.
    QSqlQuery query = db.run(
        QStringLiteral("SELECT * FROM TABLEAYARLAR WHERE %1 ORDER BY rowid LIMIT 1").arg(condition.sql()),
        condition.values(), &ok);
    // Must stay ahead of the first assignment, as callers are promised unchanged settings when no
    // row is read.
    if (!ok || !query.next())
        return false;
    const RowReader row(query, fileExists);
    // Not taken from the row: each successful load switches it off.
    s.chkOtomatik = false;
    row.flag("HAFTAICI", s.chkHaftaici);
    row.flag("HAFTASONU", s.chkHaftasonu);
    row.flag("ARADACAL", s.chkAradaCal);
    row.flag("DERSTECAL", s.chkDersteCal);
    row.flag("DERSBASLADI", s.chkDersBasladi);
    row.path("DERSBASLADIPATH", s.txtDersBasladi);
    row.duration("OGRNZILSURESI", s.cmbOgrnCalSuresi);
    row.flag("OGRTBASLADI", s.chkOgrtBasladi);
    row.path("OGRTBASLADIPATH", s.txtOgrtBasladi);
    row.duration("OGRTZILSURESI", s.cmbOgretmenCalSuresi);
    row.flag("DERSBITTI", s.chkDersBitti);
    row.path("DERSBITTIPATH", s.txtDersBitti);
    row.duration("BITTIZILSURESI", s.cmbCikisCalSuresi);
    row.flag("DERSBASLADIANONS", s.chkDersBasladiAnons);
    row.path("DERSBASLADIPATHANONS", s.txtDersBasladiAnons);
    row.duration("OGRNZILSURESIANONS", s.cmbOgrnCalSuresiAnons);
    row.flag("OGRTBASLADIANONS", s.chkOgrtBasladiAnons);
    row.path("OGRTBASLADIPATHANONS", s.txtOgrtBasladiAnons);
    row.duration("OGRTZILSURESIANONS", s.cmbOgretmenCalSuresiAnons);
    row.flag("DERSBITTIANONS", s.chkDersBittiAnons);
    row.path("DERSBITTIPATHANONS", s.txtDersBittiAnons);
    row.duration("BITTIZILSURESIANONS", s.cmbCikisCalSuresiAnons);
    row.flag("ZILCALMA", s.chkZilCalma);
    row.path("SIMDI", s.txtSimdi);
    row.flag("OTOANFI", s.chkOtoAnfi);
    // The port differs from the other numbers: Null resets it to 0 instead of keeping the old
    // value. Text that does not convert still keeps it, and a negative number becomes 0.
    if (const QVariant port = query.value(QStringLiteral("COMPORT")); port.isNull()) {
        s.cmbComPort = 0;
    } else if (auto v = row.number("COMPORT")) {
        s.cmbComPort = std::max(0, *v);
    }
    row.duration("AMFIBEKLEME", s.cmbAmfiBekleme);
    row.flag("ANONSCAL", s.chkAnons);
    row.level("OGRNSEVIYE", s.SesOgrn);
    row.level("OGRTSEVIYE", s.SesOgrt);
    row.level("DERSBITTISEVIYE", s.SesDersBitti);
    row.level("OGRNSEVIYEANONS", s.SesOgrnAnons);
    row.level("OGRTSEVIYEANONS", s.SesOgrtBasladiAnons);
    row.level("DERSBITTISEVIYEANONS", s.SesDersBittiAnons);
    row.level("DERSSEVIYE", s.SesDers);
    row.level("ARASEVIYE", s.SesAra);
    row.level("SIMDISEVIYE", s.SesIstiklal);
    row.level("SIMDIGSEVIYE", s.SesGSimdi);
    row.flag("CIN", s.ChkCin);
    // Stored without a range check, so a user of this number must check it against its own list.
    if (auto v = row.number("ARASONCALAN"))
        s.AraSonCalan = *v;
    if (auto v = row.number("DERSSONCALAN"))
        s.DersSonCalan = *v;
    // An announcement follows its bell: a row with the announcement on loads its bell on too.
    for (auto [bell, announcement] : { std::pair { &s.chkDersBasladi, s.chkDersBasladiAnons },
             std::pair { &s.chkOgrtBasladi, s.chkOgrtBasladiAnons },
             std::pair { &s.chkDersBitti, s.chkDersBittiAnons } }) {
        // Needs the flags loaded above. It only turns bells on; with the announcement off the bell
        // keeps its loaded value.
        if (announcement)
            *bell = true;
    }
    // The fallbacks repeat the initial values in BellSettings; change both together.
    row.colour("ZEMINRENGI", s.ZEMINRENGI, "&H80FFFF");
    row.colour("DUGMERENGI", s.DUGMERENGI, "&H80C0FF");
    row.colour("GRUPZEMINRENGI", s.GRUPZEMINRENGI, "&HC0E0FF");
    return true;
}

} // namespace tanvolet
