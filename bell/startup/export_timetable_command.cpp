/*
 * Runs the timetable export as one straight pass: open the database, settle whose rows to read,
 * build the report, then write it. A step that fails prints its reason to stderr and returns 1, so
 * no writer is called before the report has been read.
 */
#include "bell/startup/export_timetable_command.h"

#include "bell/engine/timetable_export.h"
#include "bell/engine/timetable_xlsx.h"
#include "bell/startup/command_line.h"
#include "bell/store/database.h"
#include "bell/store/profiles.h"
#include "bell/windows/timetable_print.h"

#include <algorithm>
#include <cstdio>

namespace tanvolet {

int runExportTimetable(const CommandLine& line)
{
    Database db(commandDatabasePath(line));
    QString error;
    if (!db.open(&error)) {
        printError(error);
        return 1;
    }
    // The flag tells a failed read from an empty profile list, which is valid and leads to the
    // rows of no profile below.
    bool read = false;
    const QList<ProfileRow> profiles = readProfiles(db, &read);
    if (!read) {
        printError(QStringLiteral("Düzenler okunamadı: %1").arg(db.lastError()));
        return 1;
    }
    ProfileCondition rows;
    if (!line.profile.isEmpty()) {
        // The match is exact, including case; an unknown name ends here instead of selecting rows
        // by it.
        const bool known = std::any_of(profiles.begin(), profiles.end(),
            [&](const ProfileRow& profile) { return profile.DUZEN == line.profile; });
        if (!known) {
            printError(QStringLiteral("Böyle bir düzen yok: %1").arg(line.profile));
            return 1;
        }
        rows = ProfileCondition::named(line.profile);
    } else {
        // As the program itself: with no profile in force, the rows of no profile.
        const std::optional<QString> inForce = chooseProfileInForce(profiles, commandDay(line));
        rows = inForce ? ProfileCondition::named(*inForce) : ProfileCondition::noProfile();
    }
    // Neither flag gives { true, true }; --weekdays alone gives { true, false }.
    const bool both = !line.weekdays && !line.weekend;
    const std::optional<TimetableReport> report
        = readTimetableReport(db, rows, { line.weekdays || both, line.weekend || both });
    if (!report) {
        printError(QStringLiteral("Ders saatleri okunamadı: %1").arg(db.lastError()));
        return 1;
    }
    const QString& file = line.exportTimetable;
    // "zil.PDF" also becomes a PDF; any other ending, or none, gets the workbook writer.
    const bool written = file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
        ? writeTimetablePdf(*report, file, &error)
        : writeTimetableXlsx(*report, file, &error);
    if (!written) {
        printError(error);
        return 1;
    }
    // Written as UTF-8 bytes, so the Turkish letters don't depend on the locale.
    const QByteArray done = QStringLiteral("Ders saatleri yazıldı: %1\n").arg(file).toUtf8();
    std::fwrite(done.constData(), 1, static_cast<size_t>(done.size()), stdout);
    return 0;
}

} // namespace tanvolet
