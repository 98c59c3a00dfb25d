/*
 * Gives engine tests a simulated day, run by a manual clock and read back from the event log. A
 * test registers its sounds with file(), builds and starts a simulation with startAt(), moves time
 * with runUntil() and compares events() or plays(). sim is null until startAt(), and each
 * startAt() replaces it, so what was set on the earlier board, player or state is gone.
 */
#pragma once

#include "bell/amplifier/amplifier_controller.h"
#include "bell/audio/player_control.h"
#include "bell/audio/simulated_player.h"
#include "bell/engine/bell_engine.h"
#include "bell/engine/simulation.h"
#include "common/platform/manual_clock.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tanvolet::enginetest {

inline const QString kAmpOn = "Amfi Aç";
inline const QString kAmpOff = "Amfi Kapat";
inline const QString kBreakSong = "Ara Şarkısı Çal";
inline const QDate kMonday(2026, 12, 14);

// A day on the manual clock: sound files of given lengths, a work list, the engine started at a time.
class EngineDay : public ::testing::Test
{
protected:
    QString file(const QString& name, qint64 ms)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        m_durations.insert(path, ms);
        return path;
    }

    // Starts the engine at time on the Monday (or at the given date-time).
    void startAt(
        const QDateTime& at, const WorkList& items, const std::function<void(ScheduleState&)>& setUp = {})
    {
        sim = std::make_unique<Simulation>(
            at,
            [this](const QString& path) {
                // The full path registered by file() is tried first, then the bare name for
                // decoded copies, else the length is -1. The lookup runs when a length is asked
                // for, so files added after startAt count too.
                return m_durations.value(path, m_durationsByName.value(QFileInfo(path).fileName(), -1));
            },
            false);
        ScheduleState& state = sim->state();
        // The day row takes the first place, so the log calls a test's first item "item 2".
        state.workList = WorkList { WorkItem { {}, {}, "Pazartesi", {}, {} } } + items;
        if (setUp)
            setUp(state);
        sim->start();
    }
    void startAt(
        const QString& time, const WorkList& items, const std::function<void(ScheduleState&)>& setUp = {})
    {
        startAt(QDateTime(kMonday, QTime::fromString(time, "HH:mm:ss")), items, setUp);
    }
    void runUntil(const QString& time)
    {
        // Stays on the clock's current date; a run over midnight needs sim->runUntil with a full
        // date.
        sim->runUntil(QDateTime(sim->clock().now().date(), QTime::fromString(time, "HH:mm:ss")));
    }

    // The event lines whose text starts with prefix, as "HH:MM:SS text".
    QStringList events(const QString& prefix) const
    {
        QStringList out;
        for (const QString& line : sim->log().lines()) {
            const QString text = line.section(u'\t', 1);
            if (text.startsWith(prefix))
                out.append(line.section(u'\t', 0, 0) + u' ' + text);
        }
        return out;
    }
    QStringList plays() const
    {
        QStringList out;
        // "08:40:00 play /x/zil.wav" becomes "08:40:00 zil.wav". The path is taken as the third
        // word, so it must hold no space.
        for (const QString& line : events("play "))
            out.append(line.section(u' ', 0, 0) + u' ' + QFileInfo(line.section(u' ', 2, 2)).fileName());
        return out;
    }

    QTemporaryDir m_dir;
    QHash<QString, qint64> m_durations;
    QHash<QString, qint64> m_durationsByName; // decoded copies, wherever they are written
    // Declared last so that it is destroyed first, before the tables its length lookup reads.
    std::unique_ptr<Simulation> sim;
};

inline WorkItem item(
    const QString& saat, const QString& is1, const QString& is2, const QString& is3, const QString& tag = {})
{
    return { saat, is1, is2, is3, tag };
}

} // namespace tanvolet::enginetest
