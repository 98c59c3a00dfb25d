/*
 * Checks how the process table reads a tree laid out like /proc, first with trees the tests build
 * and then with the machine's own. addProcess writes the cmdline and comm of a process, addFile
 * adds single files such as stat and status, and describe turns a result into one line to compare.
 * Results from built trees are sorted first, so the order of the list does not matter.
 */
#include "common/platform/process_table.h"
#include "tests/support/printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;

namespace {

void addFile(const QString& root, int pid, const char* file, const QByteArray& content)
{
    // mkpath also succeeds when the folder exists, so several files can be added for one pid.
    QDir().mkpath(QStringLiteral("%1/%2").arg(root).arg(pid));
    QFile out(QStringLiteral("%1/%2/%3").arg(root).arg(pid).arg(file));
    out.open(QIODevice::WriteOnly);
    out.write(content);
}

void addProcess(const QString& root, int pid, const QByteArray& cmdline, const QByteArray& comm)
{
    addFile(root, pid, "cmdline", cmdline);
    addFile(root, pid, "comm", comm);
}

QString describe(const ProcessInfo& p)
{
    return QStringLiteral("%1:%2 parent %3 uid %4/%5 start %6")
        .arg(p.pid)
        .arg(p.name)
        .arg(p.parentPid)
        .arg(p.realUid)
        .arg(p.effectiveUid)
        .arg(p.startTime);
}

} // namespace

TEST(ProcProcessTable, NamesProcessesByTheirStartedExecutable)
{
    QTemporaryDir root;
    // NUL bytes end the arguments in cmdline, so the length is given; without it QByteArray would
    // stop at the first. The 26 bytes are 21 of path, 3 of argument and two NULs.
    addProcess(root.path(), 10, QByteArray("/usr/bin/velumo-agent\0--x\0", 26), "velumo-agent\n");
    // The path is cut at its backslashes too, and the space in it does not end the name.
    addProcess(root.path(), 11, QByteArray("C:\\Program Files\\Velumo.exe\0", 28), "Velumo.exe\n");
    // An empty cmdline, as kernel threads have: the name then comes from comm, without its line
    // end, and its slash is not taken for a path.
    addProcess(root.path(), 12, QByteArray(), "kworker/0:1\n");
    // A folder whose name is not a number must not be listed as a process.
    QDir().mkpath(root.path() + "/self");

    ProcProcessTable table(root.path());
    QStringList names;
    for (const ProcessInfo& process : table.processes())
        names << QString::number(process.pid) + ":" + process.name;
    names.sort();

    EXPECT_EQ(names, (QStringList { "10:velumo-agent", "11:Velumo.exe", "12:kworker/0:1" }));
    // The .exe ending may be left out, but case counts and a beginning is not enough: velumo finds
    // neither Velumo.exe nor velumo-agent.
    EXPECT_TRUE(table.ProgramCalisiyorMu("Velumo"));
    EXPECT_FALSE(table.ProgramCalisiyorMu("velumo"));
    EXPECT_FALSE(table.ProgramCalisiyorMu("Kapamat"));
}

TEST(ProcProcessTable, ReadsParentUsersAndStartOfEachProcess)
{
    QTemporaryDir root;
    // A name in parentheses may itself hold spaces and ')'.
    addProcess(root.path(), 20, QByteArray("/opt/x/odd) (name\0", 18), "odd) (name\n");
    // The fields can be counted only from the last ')'. After it come the state S, the parent 7
    // and, as field 22 of the whole line, the start 987654.
    addFile(root.path(), 20, "stat",
        "20 (odd) (name) S 7 20 20 0 -1 4194560 100 0 0 0 5 3 0 0 20 0 1 0 987654 1000 50 "
        "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 1 0 0 0 0 0\n");
    // The Uid line gives the real user first and the effective one second, hence 1000/0.
    addFile(root.path(), 20, "status", "Name:\todd) (name\nState:\tS (sleeping)\nUid:\t1000\t0\t0\t0\n");
    // Gone while it was read: only its name is known.
    addProcess(root.path(), 21, QByteArray("/usr/bin/vlc\0", 13), "vlc\n");

    ProcProcessTable table(root.path());
    QStringList seen;
    for (const ProcessInfo& process : table.processes())
        seen << describe(process);
    seen.sort();
    // Process 21 has neither stat nor status but stays in the list. Its unknown users are -1,
    // since 0 would mean root.
    EXPECT_EQ(seen,
        (QStringList {
            "20:odd) (name parent 7 uid 1000/0 start 987654", "21:vlc parent 0 uid -1/-1 start 0" }));
}

TEST(ProcProcessTable, ReadsTheRealProcessList)
{
    ProcProcessTable table;
    const QList<ProcessInfo> list = table.processes();
    const OwnProcess own = table.self();
    EXPECT_EQ(own.pid, QCoreApplication::applicationPid());
    const auto found
        = std::find_if(list.begin(), list.end(), [&](const ProcessInfo& p) { return p.pid == own.pid; });
    // Has to stop the test here, because the iterator is dereferenced below.
    ASSERT_NE(found, list.end());
    EXPECT_EQ(found->parentPid, own.parentPid);
    EXPECT_EQ(found->realUid, own.uid);
    EXPECT_EQ(found->effectiveUid, own.uid);
    EXPECT_GT(found->startTime, 0u);
    // The system hands out a pid again after its process has ended, so the start time is compared
    // as well.
    EXPECT_TRUE(table.isRunning(*found));
    // The same pid with another start is another process.
    ProcessInfo earlier = *found;
    earlier.startTime -= 1;
    EXPECT_FALSE(table.isRunning(earlier));
}
