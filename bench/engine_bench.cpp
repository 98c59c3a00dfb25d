// A full school day on the real engine and the manual clock: 23 lessons (student, teacher and exit bells),
// break and lesson music song after song, 20 announcements, automatic amplifier. Target: well under 1 s
// of CPU per day.
#include "bell/audio/simulated_player.h"
#include "bell/engine/schedule_loader.h"
#include "bell/engine/simulation.h"
#include "bell/engine/work_list.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace tanvolet;

namespace {

// Minutes since midnight as a two-digit time: 450 gives "07:30". Values from 1440 on are not
// wrapped to the next day.
QString hhmm(int minutes)
{
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Lessons follow every 40 minutes from 07:30: the first has bells at 07:30, 07:32 and 08:02, which
// leaves 8 minutes before the next at 08:10. The 23rd starts at 22:10 and ends at 22:42.
ScheduleModels busyDay()
{
    ScheduleModels m;
    int start = 7 * 60 + 30;
    for (int i = 0; i < 23; ++i) {
        DaySlot& slot = m.day.rows[static_cast<size_t>(i)];
        slot.Ogrn = hhmm(start);
        slot.Basla = hhmm(start + 2);
        slot.Bitir = hhmm(start + 32);
        slot.OgrnChk = slot.BaslaChk = slot.BittiChk = slot.TeneffusChk = true;
        start += 40;
    }
    // The 24th row has only an exit bell, well after the last lesson, so the day has work late in
    // the evening.
    m.day.rows[23].Bitir = QStringLiteral("23:30");
    m.day.rows[23].BittiChk = true;
    BellSettings& s = m.settings;
    s.chkDersBasladi = s.chkOgrtBasladi = s.chkDersBitti = true;
    s.txtDersBasladi = QStringLiteral("/zil/ogrenci.wav");
    s.txtOgrtBasladi = QStringLiteral("/zil/ogretmen.wav");
    s.txtDersBitti = QStringLiteral("/zil/cikis.wav");
    s.chkAradaCal = s.chkDersteCal = s.chkZilCalma = s.chkOtoAnfi = s.chkAnons = true;
    s.cmbAmfiBekleme = 2;
    for (int i = 0; i < 5; ++i) {
        m.ListeAra.names.append(QStringLiteral("ara%1").arg(i));
        m.ListeAra.paths.append(QStringLiteral("/muzik/ara%1.mp3").arg(i));
        m.ListeDers.names.append(QStringLiteral("ders%1").arg(i));
        m.ListeDers.paths.append(QStringLiteral("/muzik/ders%1.mp3").arg(i));
    }
    // Every 45 minutes from 07:50; the twentieth falls at 22:05.
    for (int i = 0; i < 20; ++i)
        m.ListViewAnons.append({ {}, hhmm(7 * 60 + 50 + 45 * i), QStringLiteral("Günlük"),
            QStringLiteral("7"), QStringLiteral("/anons/duyuru.wav") });
    return m;
}

void FullDay(benchmark::State& bench)
{
    const QDate monday(2026, 12, 14);
    const ScheduleModels models = busyDay();
    // Built once outside the timed loop, so its cost is not measured. The file check always says
    // yes, so none of the paths has to exist.
    const WorkList list = buildWorkList(models, monday, [](const QString&) { return true; });
    // Songs of 3 minutes, bells of 4 s, announcements of 8 s; every file "exists".
    const auto duration = [](const QString& path) -> qint64 {
        return path.startsWith(QLatin1String("/muzik")) ? 180000
            : path.startsWith(QLatin1String("/anons"))  ? 8000
                                                        : 4000;
    };
    qsizetype events = 0;
    for (auto _ : bench) {
        // A new simulation each time, so no pass starts from the state another left. Building it
        // and copying the models and the list are part of the measured time.
        Simulation sim(QDateTime(monday, QTime(0, 0)), duration, false);
        sim.state().models = models;
        sim.state().workList = list;
        sim.start();
        // Runs to the last second of the day, past the 23:30 bell.
        sim.runUntil(QDateTime(monday, QTime(23, 59, 59)), true);
        events = sim.log().lines().size();
        // Keeps the compiler from dropping a result that nothing else in the loop uses.
        benchmark::DoNotOptimize(events);
    }
    // Shown beside the time: when these counts change, the day's work has changed and times can't
    // be compared directly. The events are those of the last pass.
    bench.counters["items"] = static_cast<double>(list.size());
    bench.counters["events"] = static_cast<double>(events);
}
BENCHMARK(FullDay)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Has to come before the run: it takes the benchmark library's own options from the command
    // line.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
