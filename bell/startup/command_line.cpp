/*
 * Reads the program's arguments into a CommandLine and supplies the day, the database path, the
 * error output and the help text that go with it. parseCommandLine carries out no command; it
 * stops at the first bad argument and leaves a Turkish message in line.error. Dates and times are
 * checked there but kept as text, so commandDay can convert the date later without a check of its
 * own.
 */
#include "bell/startup/command_line.h"

#include "bell/amplifier/simulated_board.h"
#include "common/platform/data_paths.h"

#include <QDate>
#include <QDir>
#include <QProcessEnvironment>
#include <QTime>
#include <cstdio>

namespace tanvolet {

// The list must come without the program's name, since reading starts at index 0 and an unknown
// word is an error. On an error the fields read so far stay filled, so line.error has to be looked
// at first.
CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Reading goes on after this, so a bad argument further on still sets line.error beside
        // help.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.help = true;
        } else if (argument == QLatin1String("--version")) {
            line.version = true;
        } else if (argument == QLatin1String("--create-database")) {
            line.createDatabase = true;
        } else if (argument == QLatin1String("--print-worklist")) {
            line.printWorklist = true;
        } else if (argument == QLatin1String("--simulate")) {
            line.simulate = true;
        } else if (argument == QLatin1String("--from") || argument == QLatin1String("--to")) {
            // The bounds test comes first so that arguments[i + 1] is not read past the end when
            // the option is the last word. A time such as 24:00 is refused.
            if (i + 1 >= arguments.size()
                || !QTime::fromString(arguments[i + 1], QStringLiteral("HH:mm")).isValid()) {
                line.error = QStringLiteral("%1 bir saat bekliyor (SS:DD)").arg(argument);
                return line;
            }
            (argument == QLatin1String("--from") ? line.from : line.to) = arguments[++i];
        } else if (argument == QLatin1String("--board")) {
            // Parsed just to check the word; line.board keeps the text.
            SimulatedBoard::Behaviour behaviour;
            if (i + 1 >= arguments.size() || !parseBoardBehaviour(arguments[i + 1], &behaviour)) {
                line.error = QStringLiteral("--board ok, late, wrong ya da never bekliyor");
                return line;
            }
            line.board = arguments[++i];
        } else if (argument == QLatin1String("--protect")) {
            // Takes words up to the next one that starts with "--": "--protect a.mp3 b.wav --date"
            // gives two files and leaves --date to the outer loop. A bare word such as restart
            // counts as a file here.
            while (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--")))
                line.protectFiles.append(arguments[++i]);
            if (line.protectFiles.isEmpty()) {
                line.error = QStringLiteral("--protect en az bir dosya bekliyor");
                return line;
            }
        } else if (argument == QLatin1String("--export-timetable")) {
            // A missing value becomes an empty string, which fails both endings below, so one
            // message covers a missing and a wrong file name.
            const QString file = i + 1 < arguments.size() ? arguments[i + 1] : QString();
            if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
                && !file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
                line.error
                    = QStringLiteral("--export-timetable .xlsx ya da .pdf uzantılı bir dosya bekliyor");
                return line;
            }
            line.exportTimetable = arguments[++i];
        } else if (argument == QLatin1String("--weekdays")) {
            line.weekdays = true;
        } else if (argument == QLatin1String("--weekend")) {
            line.weekend = true;
        } else if (argument == QLatin1String("--profile")) {
            // An empty name is refused because an empty line.profile means that no profile was
            // given.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                line.error = QStringLiteral("--profile bir düzen adı bekliyor");
                return line;
            }
            line.profile = arguments[++i];
        } else if (argument == QLatin1String("--date")) {
            // Checks the calendar as well as the form: 2023-02-30 is refused.
            if (i + 1 >= arguments.size() || !QDate::fromString(arguments[i + 1], Qt::ISODate).isValid()) {
                line.error = QStringLiteral("--date bir tarih bekliyor (YYYY-AA-GG)");
                return line;
            }
            line.date = arguments[++i];
        } else if (argument == QLatin1String("AllowPrevInstance")) {
            line.allowPrevInstance = true;
        } else if (argument == QLatin1String("restart")) {
            line.restart = true;
        } else if (argument == QLatin1String("--data-dir")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                line.error = QStringLiteral("--data-dir bir klasör bekliyor");
                return line;
            }
            line.dataDir = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--data-dir="))) {
            // 11 is the length of "--data-dir=", so "--data-dir=/srv/x" gives "/srv/x".
            line.dataDir = argument.mid(11);
        } else {
            line.error = QStringLiteral("Bilinmeyen seçenek: %1").arg(argument);
            return line;
        }
    }
    // Checked after the loop because the options may come in either order: --weekend may stand
    // before --export-timetable.
    if (line.exportTimetable.isEmpty() && (line.weekdays || line.weekend || !line.profile.isEmpty()))
        line.error
            = QStringLiteral("--weekdays, --weekend ve --profile yalnız --export-timetable ile kullanılır");
    return line;
}

// Expects a line that passed parseCommandLine; a date text that cannot be read would give an
// invalid QDate.
QDate commandDay(const CommandLine& line)
{
    return line.date.isEmpty() ? QDate::currentDate() : QDate::fromString(line.date, Qt::ISODate);
}

// Resolves the folder in the same way as the program's start, so a command given the same
// --data-dir and environment means the same database. It opens and creates nothing.
QString commandDatabasePath(const CommandLine& line)
{
    const QString folder = resolveDataFolder(line.dataDir, QProcessEnvironment::systemEnvironment());
    return QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));
}

// Written as UTF-8 bytes whatever the locale is, and not through a format string, so a percent
// sign in a path is printed as it stands.
void printError(const QString& text)
{
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

// Kept by hand beside parseCommandLine: an option added, renamed or given another value form there
// needs the same change here.
QString usageText()
{
    return QStringLiteral(
        "Kullanım: tanvolet [seçenekler] [AllowPrevInstance] [restart]\n"
        "\n"
        "  --data-dir KLASÖR    veri klasörü (varsayılan: $TANVOLET_HOME, yoksa $XDG_DATA_HOME/tanvolet)\n"
        "  --create-database    teslim edilen veritabanını veri klasörüne yazar (yoksa) ve çıkar\n"
        "  --print-worklist     o günün iş listesini yazar (--date YYYY-AA-GG, varsayılan bugün)\n"
        "  --simulate           o günü ses çalmadan benzetir ve olayları yazar\n"
        "                       (--date YYYY-AA-GG, --from SS:DD, --to SS:DD,\n"
        "                       --board ok|late|wrong|never: röle kartı hemen, geç, yanlış ya da hiç "
        "yanıtlamaz)\n"
        "  --protect DOSYA...   mp3, wav ve mid dosyalarının korumalı kopyasını yanlarına yazar\n"
        "  --export-timetable DOSYA\n"
        "                       ders saatlerini DOSYA'ya yazar: .xlsx çalışma kitabı ya da .pdf baskı\n"
        "                       (--weekdays hafta içi, --weekend hafta sonu, ikisi de verilmezse ikisi;\n"
        "                       --profile AD o düzenin saatleri, varsayılan o gün geçerli olan düzen;\n"
        "                       --date YYYY-AA-GG)\n"
        "  --version            sürümü yazar\n"
        "  --help               bu yardımı yazar\n"
        "  AllowPrevInstance    çalışan bir kopya varken de başlar\n");
}

} // namespace tanvolet
