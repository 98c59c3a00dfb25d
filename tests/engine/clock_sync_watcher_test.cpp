/*
 * Drives a ClockSyncWatcher with a fake source and a manual clock, so hours pass at once and reads
 * can be counted. The watcher asks the source on start() and then at each full interval; a changed
 * answer reaches both the event log and stateChanged. The second test holds the answers back to
 * see what happens between a question and its answer.
 */
#include "bell/engine/clock_sync_watcher.h"
#include "common/platform/manual_clock.h"
#include "tests/support/fake_clock_sync.h"
#include "tests/support/fakes.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {
constexpr qint64 kHour = ClockSyncWatcher::kIntervalMs;
}

TEST(ClockSyncWatcher, ReadsAtStartAndEveryHourAndLogsEachChangeOnce)
{
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(7, 0)));
    MemoryEventLog log(clock);
    FakeClockSyncSource source;
    ClockSyncWatcher watcher(source, clock, log);
    QSignalSpy changes(&watcher, &ClockSyncWatcher::stateChanged);
    EXPECT_EQ(source.reads, 0);
    EXPECT_FALSE(watcher.state().has_value());

    // What the source says at the start and at each hour after it.
    const ClockSyncState hours[]
        = { ClockSyncState::Synchronised, ClockSyncState::Synchronised, ClockSyncState::NotSynchronised,
              ClockSyncState::NotSynchronised, ClockSyncState::Unknown, ClockSyncState::Synchronised };
    source.state = hours[0];
    watcher.start();
    watcher.start(); // a second load asks nothing more
    EXPECT_EQ(source.reads, 1);
    for (int hour = 1; hour < int(std::size(hours)); ++hour) {
        source.state = hours[hour];
        // One millisecond short of the interval must bring no read: in the first round reads stays
        // 1, and the last millisecond makes it 2.
        clock.advance(kHour - 1);
        EXPECT_EQ(source.reads, hour) << "read before the hour was full";
        clock.advance(1);
        EXPECT_EQ(source.reads, hour + 1);
        EXPECT_EQ(watcher.state(), hours[hour]);
    }
    // Six answers give four lines: the first one counts as a change from no state, and the repeats
    // at hours 1 and 3 are silent.
    EXPECT_EQ(log.lines,
        QStringList({ "clock synchronised: yes", "clock synchronised: no", "clock synchronised: unknown",
            "clock synchronised: yes" }));
    ASSERT_EQ(changes.size(), 4);
    EXPECT_EQ(changes.at(1).at(0).value<ClockSyncState>(), ClockSyncState::NotSynchronised);
}

TEST(ClockSyncWatcher, AnAnswerStillAwaitedIsNotAskedForAgainAndMayComeAfterTheWatcherIsGone)
{
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(7, 0)));
    MemoryEventLog log(clock);
    FakeClockSyncSource source;
    source.hold = true;
    source.state = ClockSyncState::NotSynchronised;
    {
        ClockSyncWatcher watcher(source, clock, log);
        watcher.start();
        clock.advance(3 * kHour);
        EXPECT_EQ(source.reads, 1);
        source.release();
        EXPECT_EQ(watcher.state(), ClockSyncState::NotSynchronised);
        // The answer has come, so the next interval asks again; this second question is still open
        // when the block ends.
        clock.advance(kHour);
        EXPECT_EQ(source.reads, 2);
    }
    source.release(); // the watcher that asked has gone: nothing is told
    EXPECT_EQ(log.lines, QStringList({ "clock synchronised: no" }));
}
