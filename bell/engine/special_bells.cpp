/*
 * Converts special-bell tags between their stored text and a struct, and writes them to
 * TABLEOZELZIL. Single cells are saved with one statement, and whole weekdays are emptied in one
 * transaction. The database functions check day codes before any statement runs, and choose their
 * rows through the same owner condition. Clearing the tags in the grid is a separate step that
 * touches only the DayTimetable passed in.
 */
#include "bell/engine/special_bells.h"

#include "bell/engine/day_timetable.h"
#include "bell/store/database.h"
#include "bell/store/profiles.h"
#include "bell/store/schema.h"

namespace tanvolet {

namespace {

constexpr int kFieldCount = 8;
const QString kTable = QStringLiteral("TABLEOZELZIL");

// An empty or non-numeric field gives nullopt instead of 0, so parse can tell a damaged tag from a
// real zero.
std::optional<int> number(const QString& field)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The rows of no profile include those whose owner was never written (Null), as the load reads them.
ProfileCondition ownerOf(const QString& profile)
{
    return profile.isEmpty() ? ProfileCondition::noProfile() : ProfileCondition::named(profile);
}

} // namespace

// For example "1|zil.mp3|7|0|0||7|0" splits into eight fields, the empty sixth one included, and
// gives an enabled bell at level 7 with no announcement. An empty text splits into a single field
// and so gives nullopt. Any number other than 0 counts as true for the two switches.
std::optional<SpecialBellTag> SpecialBellTag::parse(const QString& text)
{
    const QStringList fields = text.split(u'|');
    if (fields.size() != kFieldCount)
        return std::nullopt;
    const auto enabled = number(fields[0]);
    const auto level = number(fields[2]);
    const auto duration = number(fields[3]);
    const auto announce = number(fields[4]);
    const auto announceLevel = number(fields[6]);
    const auto announceDuration = number(fields[7]);
    if (!enabled || !level || !duration || !announce || !announceLevel || !announceDuration)
        return std::nullopt;
    return SpecialBellTag { *enabled != 0, fields[1], *level, *duration, *announce != 0, fields[5],
        *announceLevel, *announceDuration };
}

// Keeps the field order that parse reads. The enabled switch has to stay the first character,
// because clearSpecialBellTags switches a bell off by overwriting just that character.
QString SpecialBellTag::text() const
{
    const QStringList fields
        = { enabled ? QStringLiteral("1") : QStringLiteral("0"), file, QString::number(level),
              QString::number(duration), announce ? QStringLiteral("1") : QStringLiteral("0"), announceFile,
              QString::number(announceLevel), QString::number(announceDuration) };
    return fields.join(u'|');
}

QString specialBellColumn(BellCell kind)
{
    switch (kind) {
    case BellCell::Student:
        return QStringLiteral("OGRENCI");
    case BellCell::Teacher:
        return QStringLiteral("OGRETMEN");
    case BellCell::Exit:
        break;
    }
    return QStringLiteral("CIKIS");
}

bool saveSpecialBell(Database& db, const QString& profile, const QString& dayCode, int row, BellCell kind,
    const QString& value)
{
    if (!dayCodes().contains(dayCode) || row < 1 || row > kSlotCount)
        return false;
    const ProfileCondition owner = ownerOf(profile);
    bool ok = false;
    // A column name cannot be bound, so it is put into the text, and it comes only from the fixed
    // names of specialBellColumn. The bound values follow the question marks: new tag, weekday,
    // row number as text, then the owner's values.
    db.run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE GUN = ? AND DERS = ? AND %3")
               .arg(kTable, specialBellColumn(kind), owner.sql()),
        QVariantList { value, dayCode, QString::number(row) } + owner.values(), &ok);
    return ok;
}

bool resetSpecialBells(Database& db, const QString& profile, const QStringList& codes)
{
    // All codes are checked before the transaction opens, so one unknown code means that no day is
    // touched.
    for (const QString& code : codes) {
        if (!dayCodes().contains(code))
            return false;
    }
    const ProfileCondition owner = ownerOf(profile);
    return db.inTransaction([&] {
        for (const QString& code : codes) {
            bool ok = false;
            db.run(
                QStringLiteral("UPDATE %1 SET OGRENCI = '', OGRETMEN = '', CIKIS = '' WHERE GUN = ? AND %2")
                    .arg(kTable, owner.sql()),
                QVariantList { code } + owner.values(), &ok);
            // Returning false from the function gives up the whole transaction, including the days
            // already emptied.
            if (!ok)
                return false;
        }
        return true;
    });
}

// With keepDisabled, "1|zil.mp3|7|0|0||7|0" becomes "0|zil.mp3|7|0|0||7|0". An empty tag is passed
// over, since it has no first character to overwrite.
void clearSpecialBellTags(DayTimetable& day, bool keepDisabled)
{
    for (DaySlot& slot : day.rows) {
        for (QString* tag : { &slot.OgrnTag, &slot.BaslaTag, &slot.BitirTag }) {
            if (!keepDisabled)
                tag->clear();
            else if (!tag->isEmpty())
                (*tag)[0] = u'0';
        }
    }
}

} // namespace tanvolet
