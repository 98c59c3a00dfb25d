/*
 * Loads a profile's schedule from the database and turns it into the work list of a day.
 * loadScheduleModels() fills the models in five steps, and buildWorkList() hands them to
 * ListeOlustur(). scheduleForDay() picks the profile in force and then runs both, carrying on with
 * what it has when a read fails. bellsWithoutSound() looks through the same models for enabled
 * bells whose file is not there.
 */
#include "bell/engine/schedule_loader.h"

#include "bell/store/database.h"
#include "bell/store/schema.h"
#include "common/platform/event_log.h"

namespace tanvolet {

void loadScheduleModels(Database& db, const ProfileCondition& condition, const QDate& day,
    ScheduleModels& models, const std::function<bool(const QString&)>& fileExists, bool createSpecialBellRows,
    QList<FailedStep>* failed)
{
    // Each step reports its own error, never one left over from an earlier step.
    auto step = [&](const char* name, const std::function<bool()>& load) {
        db.clearLastError();
        // With failed null the error is dropped; the later steps run either way.
        if (!load() && failed)
            failed->append({ QString::fromLatin1(name), db.lastError() });
    };
    step("lesson music",
        [&] { return loadMusicList(db, condition, MusicKind::Lesson, models.ListeDers, fileExists); });
    // Qt counts Monday as 1 and Sunday as 7, the timetable from 0: a Wednesday, 3, becomes 2.
    const int weekday = day.dayOfWeek() - 1;
    step("today's timetable",
        [&] { return loadDayAtStart(db, condition, weekday, models.day, createSpecialBellRows); });
    step("break music",
        [&] { return loadMusicList(db, condition, MusicKind::Break, models.ListeAra, fileExists); });
    step("settings", [&] { return loadBellSettings(db, condition, models.settings, fileExists); });
    step("announcements", [&] { return loadAnnouncements(db, condition, models.ListViewAnons, fileExists); });
}

WorkList buildWorkList(
    const ScheduleModels& models, const QDate& day, const std::function<bool(const QString&)>& fileExists)
{
    // Only the lengths of the two music lists are passed on, not their songs.
    return ListeOlustur({ models.day, models.settings, models.ListeAra.size(), models.ListeDers.size(),
        models.ListViewAnons, day, fileExists });
}

QStringList bellsWithoutSound(
    const ScheduleModels& models, const std::function<bool(const QString&)>& fileExists)
{
    const struct
    {
        BellKind kind;
        BellCell cell;
        const char* name;
    } kinds[] = { { BellKind::Student, BellCell::Student, "Öğrenci Zili" },
        { BellKind::Teacher, BellCell::Teacher, "Öğretmen Zili" },
        { BellKind::Exit, BellCell::Exit, "Çıkış Zili" } };
    QStringList lines;
    for (const auto& k : kinds) {
        const KindSettings settings = settingsOf(models.settings, k.kind);
        // A kind that is switched off, or whose file exists, has nothing to report.
        if (!settings.enabled || (!settings.file.isEmpty() && fileExists(settings.file)))
            continue;
        QStringList times;
        // Slot 24 holds the power-off minute only; a special bell rings its own file.
        for (int row = 0; row < kSlotCount - 1; ++row) {
            const DaySlot& slot = models.day.rows[static_cast<size_t>(row)];
            if (slot.bell(k.cell) && isValidTimeText(slot.time(k.cell))
                && !isActiveSpecialBell(slot.tag(k.cell)))
                times.append(slot.time(k.cell));
        }
        // A kind with no time set that day gives no line, even when its file is missing.
        if (!times.isEmpty())
            lines.append(
                QStringLiteral("%1 at %2").arg(QString::fromUtf8(k.name), times.join(QStringLiteral(", "))));
    }
    return lines;
}

DaySchedule scheduleForDay(
    Database& db, const QDate& day, const std::function<bool(const QString&)>& fileExists)
{
    DaySchedule schedule;
    bool ok = false;
    const std::optional<QString> inForce = chooseProfileInForce(readProfiles(db, &ok), day);
    // lastError() has to be read here, because the first step of loadScheduleModels() clears it.
    if (!ok)
        schedule.failedSteps.append({ QStringLiteral("profile in force"), db.lastError() });
    schedule.profile = inForce.value_or(QString());
    // The choice rests on inForce and not on schedule.profile, whose empty text stands for no
    // profile.
    const ProfileCondition condition
        = inForce ? ProfileCondition::named(*inForce) : ProfileCondition::noProfile();
    // The false keeps this load from creating missing special-bell rows, so that looking at a day
    // writes nothing.
    loadScheduleModels(db, condition, day, schedule.models, fileExists, false, &schedule.failedSteps);
    schedule.workList = buildWorkList(schedule.models, day, fileExists);
    return schedule;
}

QString formatWorkList(const WorkList& list)
{
    QString out;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const WorkItem& item = list[i];
        // The four texts go in with one arg() call, which does not search inserted text for
        // markers: a "%5" inside a file name stays as it is. The number goes in first, as it
        // cannot hold a marker.
        out += QStringLiteral("%1\t%2\t%3\t%4\t%5\n").arg(i + 1).arg(item.Saat, item.Is1, item.Is2, item.Is3);
    }
    return out;
}

void logBellsWithoutSound(
    EventLog& log, const ScheduleModels& models, const std::function<bool(const QString&)>& fileExists)
{
    for (const QString& bell : bellsWithoutSound(models, fileExists))
        log.write(QStringLiteral("bell without a sound file: %1").arg(bell));
}

} // namespace tanvolet
