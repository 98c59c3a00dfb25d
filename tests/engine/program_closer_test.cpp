/*
 * Checks how the programs named in a list file are found among the running processes, asked to end
 * with TERM and killed once a grace has run out. The list tests compare raw file bytes as well as
 * what is read back. The closing tests run a ProgramCloser either on a fake table that the test
 * edits by hand, or on a narrowed view of the machine's real one. Closer and log share one manual
 * clock, so a grace passes only when the test advances it: first the table is filled, then
 * ProgramlariKapat is called, then the clock moves.
 */
#include "bell/engine/program_closer.h"
#include "bell/engine/program_list.h"
#include "common/platform/manual_clock.h"
#include "tests/support/fakes.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace tanvolet {
// Entries in failure messages as the list's file holds them.
void PrintTo(const ListedProgram& program, std::ostream* out)
{
    *out << '"' << program.name.toStdString() << '*' << program.path.toStdString() << '"';
}
} // namespace tanvolet

namespace {

// The log is built from the clock, and members are initialised in the order of their declaration,
// so the clock has to stay first. The fixed start time keeps the tests independent of the
// machine's own time.
struct Closing
{
    ManualClock clock { QDateTime(QDate(2026, 12, 16), QTime(9, 15)) };
    MemoryEventLog log { clock };
};

} // namespace

// The rule has a direction: the entry must lie inside the executable's name, not the other way
// round. "a.exe" becomes "A.EXE", which is part of "JAVA.EXE", while "VLC.EXE" is longer than
// "VLC" and cannot be inside it. "Müzikçalar" becomes "MÜZIKÇALAR" with a dotless I, so an entry
// typed with İ misses it.
TEST(ProgramCloser, AnEntryMatchesEveryExecutableWhoseUpperCaseContainsItsUpperCase)
{
    const struct
    {
        const char* executable;
        const char* entry;
        bool matches;
    } cases[] = {
        { "Winamp.exe", "winamp.exe", true },
        { "winamp.exe", "WINAMP.EXE", true },
        // A dialog that returned the name without its extension.
        { "Winamp.exe", "Winamp", true },
        { "vlc", "vlc", true },
        // The containment catches more than the program meant.
        { "java.exe", "a.exe", true },
        { "firefox-esr", "firefox", true },
        { "vlc", "vlc.exe", false },
        { "Winamp.exe", "winamp2.exe", false },
        // Dotless and dotted small i both become I; the capital dotted İ only matches itself.
        { "KAYIT", "kayıt", true },
        { "KAYIT", "kayit", true },
        { "İzleyici", "İzle", true },
        { "İzleyici", "izleyici", false },
        { "izleyici", "İzleyici", false },
        { "Müzikçalar", "MÜZİKÇALAR", false },
        { "Müzikçalar", "müzikçalar", true },
        // An empty entry would otherwise match every process.
        { "bash", "", false },
        { "bash", "  ", false },
    };
    for (const auto& c : cases) {
        // All rows share one expectation, so the pair is put in the trace to tell which row
        // failed.
        SCOPED_TRACE(std::string(c.executable) + " / " + c.entry);
        EXPECT_EQ(programNameMatches(QString::fromUtf8(c.executable), QString::fromUtf8(c.entry)), c.matches);
    }
}

TEST(ProgramList, WritesNameStarPathLinesEndedByCrLfInUtf8AndReadsThemBack)
{
    QTemporaryDir dir;
    Closing c;
    const QString file = dir.filePath("kptprg");
    const QList<ListedProgram> programs = { { "Şarkıcı Öğretmen.exe", "/opt/Şarkıcı/Şarkıcı Öğretmen.exe" },
        { "vlc", "/usr/bin/vlc" }, { "İzleyici", "/home/ığüşöç/İzleyici" } };
    ASSERT_TRUE(writeProgramList(file, programs));
    // The raw bytes are compared before reading back: a writer and a reader that agreed on some
    // other encoding or line end would pass a round trip alone.
    EXPECT_EQ(readFile(file),
        QString("Şarkıcı Öğretmen.exe*/opt/Şarkıcı/Şarkıcı Öğretmen.exe\r\nvlc*/usr/bin/vlc\r\n"
                "İzleyici*/home/ığüşöç/İzleyici\r\n")
            .toUtf8());
    EXPECT_EQ(readProgramList(file, c.log), programs);

    // A file name may hold the separator itself: read back, the entry is still that program, never the
    // part before its star (which would close every program whose name holds that part).
    const QList<ListedProgram> starred
        = { { "zz*wide", "/opt/zz*wide" }, { "a*b*c.exe", "C:\\x*y\\a*b*c.exe" }, { "*", "/usr/bin/*" } };
    ASSERT_TRUE(writeProgramList(file, starred));
    EXPECT_EQ(readProgramList(file, c.log), starred);

    // An empty list still leaves a file, one of zero bytes, and that reads as no programs.
    ASSERT_TRUE(writeProgramList(file, {}));
    EXPECT_EQ(readFile(file), QByteArray());
    EXPECT_TRUE(readProgramList(file, c.log).isEmpty());
    // One log serves the three reads above, so this covers them together: files in the written
    // form give no message, not even the empty one.
    EXPECT_TRUE(c.log.lines.isEmpty());

    // A folder in the file's place cannot be replaced: the write says so.
    QDir(dir.path()).mkdir("yer");
    EXPECT_FALSE(writeProgramList(dir.filePath("yer"), programs));
}

TEST(ProgramList, ReadsLegacyAndHandWrittenFiles)
{
    const struct
    {
        const char* what;
        // In C++ a hex escape swallows every hex digit that follows it. The literals are therefore
        // cut after an escape that stands before a letter such as a or c: "\xDEark" in one piece
        // would take the a into the number.
        QByteArray bytes;
        QList<ListedProgram> expected;
        QByteArray afterwards; // the file's bytes after the read
    } cases[] = {
        { "Windows-1254, written back in UTF-8",
            QByteArray("\xDE"
                       "ark\xFD"
                       "c\xFD.exe*C:\\Program Files\\\xD0\xFC"
                       "zel\\\xDE"
                       "ark\xFD"
                       "c\xFD.exe\r\n"
                       "\xDD"
                       "zle.exe*C:\\\xDD"
                       "zle.exe\r\n"),
            { { "Şarkıcı.exe", "C:\\Program Files\\Ğüzel\\Şarkıcı.exe" }, { "İzle.exe", "C:\\İzle.exe" } },
            QString("Şarkıcı.exe*C:\\Program Files\\Ğüzel\\Şarkıcı.exe\r\nİzle.exe*C:\\İzle.exe\r\n")
                .toUtf8() },
        { "LF only, a line without a star, blank lines, a last line without its end",
            QByteArray("vlc*/usr/bin/vlc\n\nwinamp.exe\n\r\nrhythmbox*/usr/bin/rhythmbox"),
            { { "vlc", "/usr/bin/vlc" }, { "winamp.exe", "" }, { "rhythmbox", "/usr/bin/rhythmbox" } },
            QByteArray("vlc*/usr/bin/vlc\n\nwinamp.exe\n\r\nrhythmbox*/usr/bin/rhythmbox") },
        { "a star in the path stays in the path", QByteArray("a*/x/*y\r\n"), { { "a", "/x/*y" } },
            QByteArray("a*/x/*y\r\n") },
        { "UTF-8 with a byte-order mark", QByteArray("\xEF\xBB\xBFm\xC3\xBCzik*/usr/bin/m\xC3\xBCzik\r\n"),
            { { "müzik", "/usr/bin/müzik" } },
            QByteArray("\xEF\xBB\xBFm\xC3\xBCzik*/usr/bin/m\xC3\xBCzik\r\n") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder and the log are new for each case. With a shared log, the message from the
        // first case would still be found in the later ones.
        QTemporaryDir dir;
        Closing closing;
        const QString file = dir.filePath("kptprg");
        ASSERT_TRUE(writeFile(file, c.bytes));
        EXPECT_EQ(readProgramList(file, closing.log), c.expected);
        // Looked at only after the read, since reading a legacy file is what rewrites it.
        EXPECT_EQ(readFile(file), c.afterwards);
        // Only the first case changes its file, so differing bytes stand for a conversion, and the
        // log must mention one in just that case. The other three keep their bytes, with their LF
        // ends, blank lines and byte-order mark.
        EXPECT_EQ(closing.log.contains("Windows-1254"), c.bytes != c.afterwards);
    }
}

TEST(ProgramCloser, WithoutAListFileNothingIsClosed)
{
    QTemporaryDir dir;
    Closing c;
    FakeProcessTable processes;
    processes.list = { { 5000, "vlc", 1, 1000, 1000, 77 } };
    ProgramCloser closer(processes, c.clock, c.log);
    const QList<ListedProgram> programs = readProgramList(dir.filePath("kptprg"), c.log);
    EXPECT_TRUE(programs.isEmpty());
    closer.ProgramlariKapat(programs);
    // Well past the 2000 ms grace, so that a late kill would show up as well as an early request.
    c.clock.advance(10000);
    EXPECT_TRUE(processes.signalled.isEmpty());
    // Reading a missing list does not create it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("kptprg")));
}

TEST(ProgramCloser, TouchesOnlyTheUsersOwnProcessesAndNeverItselfItsParentOrTheFirstProcess)
{
    Closing c;
    FakeProcessTable processes;
    // Pid, parent's pid and user: they point at the entries 700 and 600 below and make 1000 the
    // user whose processes may be closed.
    processes.own = { 700, 600, 1000 };
    // Apart from 805 and 806, the names all contain VLC, so only the rules on pid and user can
    // hold a request back. In the two user columns, 803 differs from 801 only in the second, and
    // that is enough to spare it. bash matches none of the entries.
    processes.list = {
        { 1, "vlc-init", 0, 1000, 1000, 1 },
        { 600, "vlc-launcher", 1, 1000, 1000, 2 },
        { 700, "vlc-bell", 600, 1000, 1000, 3 },
        { 801, "vlc", 1, 1000, 1000, 4 },
        { 802, "VLC", 1, 1001, 1001, 5 }, // another user
        { 803, "vlc-root", 1, 1000, 0, 6 }, // started by the user, runs with root's rights
        { 804, "vlc-gone", 1, -1, -1, 7 }, // ended while the table was read
        { 805, "Winamp.exe", 1, 1000, 1000, 8 },
        { 806, "bash", 1, 1000, 1000, 9 },
    };
    ProgramCloser closer(processes, c.clock, c.log);
    // Two entries find Winamp.exe: it is asked once.
    closer.ProgramlariKapat({ { "VLC", "/usr/bin/vlc" }, { "winamp.exe", "" }, { "amp", "" } });
    EXPECT_EQ(processes.signalled, (QStringList { "TERM 801", "TERM 805" }));
    EXPECT_TRUE(c.log.contains("closing program vlc (pid 801), listed as 'VLC'"));
    // Both "winamp.exe" and "amp" match this process; the log names the one that comes first in
    // the list.
    EXPECT_TRUE(c.log.contains("closing program Winamp.exe (pid 805), listed as 'winamp.exe'"));
    EXPECT_TRUE(c.log.contains("not closing program vlc-bell (pid 700): it is the bell program itself"));
    EXPECT_TRUE(c.log.contains("not closing program vlc-launcher (pid 600): it started the bell program"));
    EXPECT_TRUE(c.log.contains("not closing program vlc-init (pid 1)"));
    EXPECT_TRUE(c.log.contains("not closing program VLC (pid 802): it runs as another user"));
    EXPECT_TRUE(c.log.contains("not closing program vlc-root (pid 803): it runs as another user"));
    EXPECT_EQ(closer.waitingCount(), 2);

    // Winamp ends when asked; vlc does not and is killed when the grace has run out, not before.
    processes.ended.append(805);
    // At 1999 ms there are still only the two requests; the next millisecond makes 2000 and brings
    // the kill.
    c.clock.advance(ProgramCloser::kGraceMs - 1);
    EXPECT_EQ(processes.signalled.size(), 2);
    c.clock.advance(1);
    EXPECT_EQ(processes.signalled, (QStringList { "TERM 801", "TERM 805", "KILL 801" }));
    EXPECT_TRUE(c.log.contains("program vlc (pid 801) still ran 2000 ms after it was asked to end: killed"));
    // Neither process is waited for any longer, whether it ended by itself or was killed.
    EXPECT_EQ(closer.waitingCount(), 0);
}

// On one time line, vlc is asked at 0 ms and due at 2000, rhythmbox is asked at 1500 and due at
// 3500. One common timer, or one restarted by the second call, would kill at least one of them at
// the wrong moment.
TEST(ProgramCloser, EachClosingHasItsOwnGrace)
{
    Closing c;
    FakeProcessTable processes;
    processes.list = { { 801, "vlc", 1, 1000, 1000, 4 } };
    ProgramCloser closer(processes, c.clock, c.log);
    closer.ProgramlariKapat({ { "vlc", "" } });
    c.clock.advance(1500);
    processes.list.append({ 802, "rhythmbox", 1, 1000, 1000, 5 });
    // This list names only rhythmbox, so vlc, still in the table, gets no second request and keeps
    // its first deadline.
    closer.ProgramlariKapat({ { "rhythmbox", "" } });
    // 1500 + 500 = 2000 ms: due for 801, but only 500 ms into the grace of 802.
    c.clock.advance(500);
    EXPECT_EQ(processes.signalled, (QStringList { "TERM 801", "TERM 802", "KILL 801" }));
    c.clock.advance(1500);
    EXPECT_EQ(processes.signalled, (QStringList { "TERM 801", "TERM 802", "KILL 801", "KILL 802" }));
    // The fake was never told that either process ended, and yet a killed process is not signalled
    // again.
    c.clock.advance(60000);
    EXPECT_EQ(processes.signalled.size(), 4);
}

namespace {

// The machine's real process table, narrowed to the processes a test started, the test program and its
// parent: whatever the list names, nothing else on the machine can be reached.
class OnlyOurProcesses final : public ProcessTable
{
public:
    ProcProcessTable real;
    // Pids have to be added here before the closer looks at the table; a process not listed stays
    // out of its sight and cannot be signalled.
    QList<qint64> started;
    QList<qint64> signalledPids;

    QList<ProcessInfo> processes() const override
    {
        const OwnProcess own = real.self();
        QList<ProcessInfo> ours;
        for (const ProcessInfo& p : real.processes()) {
            // The test program and its parent stay visible on purpose: if they were hidden, the
            // closer's refusal to touch them could not be tested.
            if (started.contains(p.pid) || p.pid == own.pid || p.pid == own.parentPid)
                ours.append(p);
        }
        return ours;
    }
    bool sendSignal(const ProcessInfo& process, ProcessSignal signal) override
    {
        // Noted before the check below, so that an attempt on a foreign pid is on record even
        // though it is refused.
        signalledPids.append(process.pid);
        // For a pid that was not started here, the && stops before the real call. This holds even
        // if the closer should pass an entry that did not come from processes().
        return started.contains(process.pid) && real.sendSignal(process, signal);
    }
    bool isRunning(const ProcessInfo& process) const override { return real.isRunning(process); }
    OwnProcess self() const override { return real.self(); }
};

// A copy of sleep under another name, so that the process table shows that name.
std::unique_ptr<QProcess> startProgram(
    const QTemporaryDir& dir, const QString& name, bool ignoresTerm = false)
{
    const QString path = dir.filePath(name);
    // Null is returned when the copy or the start fails; callers assert on it before they use the
    // process.
    if (!QFile::exists(path) && !QFile::copy(QStringLiteral("/bin/sleep"), path))
        return nullptr;
    // QProcess kills a child that still runs when it is destroyed, so a test that stops early
    // leaves none behind. The tests declare the folder first, and it is therefore removed after
    // the processes.
    auto process = std::make_unique<QProcess>();
    process->setProgram(path);
    // 600 seconds is far longer than the waits in these tests, so a program that ends early was
    // ended by a signal.
    process->setArguments({ QStringLiteral("600") });
    // An ignored signal stays ignored across exec: this program only ends by SIGKILL.
    if (ignoresTerm)
        process->setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
    // The modifier runs in the child between fork and exec, so it must be set before this call.
    process->start();
    if (!process->waitForStarted(5000))
        return nullptr;
    return process;
}

// Takes a new snapshot on each call and gives an empty name when the pid is not in it.
QString nameOf(const ProcessTable& table, qint64 pid)
{
    for (const ProcessInfo& p : table.processes()) {
        if (p.pid == pid)
            return p.name;
    }
    return {};
}

} // namespace

TEST(ProgramCloser, ClosesRealProcessesAndKillsOneThatIgnoresTheRequestAfterTheGrace)
{
    QTemporaryDir dir;
    Closing c;
    OnlyOurProcesses table;
    const auto winamp = startProgram(dir, "Winamp.exe");
    const auto java = startProgram(dir, "java.exe");
    const auto stubborn = startProgram(dir, "Inatci", true);
    const auto other = startProgram(dir, "Hesapmakinesi");
    ASSERT_TRUE(winamp && java && stubborn && other);
    // The order fixes the indexes used below: 0 is Winamp.exe, 1 java.exe, 2 Inatci and 3
    // Hesapmakinesi, which no entry is meant to find.
    for (const QProcess* p : { winamp.get(), java.get(), stubborn.get(), other.get() })
        table.started.append(p->processId());
    const OwnProcess own = table.self();
    const QString ownName = nameOf(table, own.pid);
    const QString parentName = nameOf(table, own.parentPid);
    // An empty entry matches nothing, so without these two checks the protection of the test
    // program and its parent could seem to hold without having been tried.
    ASSERT_FALSE(ownName.isEmpty());
    ASSERT_FALSE(parentName.isEmpty());

    ProgramCloser closer(table, c.clock, c.log);
    closer.ProgramlariKapat(
        { { "winamp.exe", "" }, { "a.exe", "" }, { "INATCI", "" }, { ownName, "" }, { parentName, "" } });

    // Real time is needed for the processes to end, while the closer's clock stands still; the
    // waits here use up none of the grace.
    EXPECT_TRUE(winamp->waitForFinished(5000));
    EXPECT_TRUE(java->waitForFinished(5000));
    // Qt reports a process ended by a signal as a crash, which sets it apart from a sleep that
    // returned by itself.
    EXPECT_EQ(winamp->exitStatus(), QProcess::CrashExit);
    // Still running after a real while: it ignores the request.
    EXPECT_FALSE(stubborn->waitForFinished(300));
    EXPECT_FALSE(c.log.contains("killed"));
    c.clock.advance(ProgramCloser::kGraceMs - 1);
    EXPECT_EQ(stubborn->state(), QProcess::Running);
    c.clock.advance(1);
    EXPECT_TRUE(stubborn->waitForFinished(5000));
    EXPECT_EQ(stubborn->exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(
        c.log.contains(QString("program Inatci (pid %1) still ran 2000 ms after it was asked to end: killed")
                           .arg(table.started[2])));
    // Those that ended when asked are not killed afterwards.
    EXPECT_FALSE(c.log.contains("Winamp.exe (pid " + QString::number(table.started[0]) + ") still ran"));

    EXPECT_EQ(other->state(), QProcess::Running);
    // The table records refused attempts too, so a missing pid means that the closer did not even
    // try.
    EXPECT_FALSE(table.signalledPids.contains(own.pid));
    EXPECT_FALSE(table.signalledPids.contains(own.parentPid));
    EXPECT_FALSE(table.signalledPids.contains(table.started[3]));
    EXPECT_TRUE(c.log.contains("it is the bell program itself"));
    EXPECT_TRUE(c.log.contains("it started the bell program"));
    other->kill();
    other->waitForFinished(5000);
}

// A pid can be given to a new process once the old one has ended, so the table has to compare the
// start time as well before it answers or signals.
TEST(ProcProcessTable, NeverSignalsAProcessThatOnlyHasTheSamePid)
{
    QTemporaryDir dir;
    ProcProcessTable table;
    const auto program = startProgram(dir, "Ornek");
    ASSERT_TRUE(program);
    ProcessInfo entry;
    for (const ProcessInfo& p : table.processes()) {
        if (p.pid == program->processId())
            entry = p;
    }
    // Also stops the test when the loop found nothing, before an entry that is not our program is
    // used for signalling.
    ASSERT_EQ(entry.name, "Ornek");
    // The entry of an earlier process that had this pid: another start.
    ProcessInfo earlier = entry;
    earlier.startTime -= 1;
    EXPECT_FALSE(table.isRunning(earlier));
    EXPECT_FALSE(table.sendSignal(earlier, ProcessSignal::Kill));
    // A Kill that got through would end the program well within this time.
    EXPECT_FALSE(program->waitForFinished(300));
    EXPECT_TRUE(table.isRunning(entry));
    EXPECT_TRUE(table.sendSignal(entry, ProcessSignal::Terminate));
    // Waiting also collects the ended child; until then it would stay in the system's process
    // table as a zombie.
    EXPECT_TRUE(program->waitForFinished(5000));
    EXPECT_FALSE(table.isRunning(entry));
    EXPECT_FALSE(table.sendSignal(entry, ProcessSignal::Kill));
}
