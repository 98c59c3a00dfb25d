#include "common/platform/process_table.h"
#include "tests/support/printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;

namespace {

void addProcess(const QString& root, int pid, const QByteArray& cmdline, const QByteArray& comm)
{
    QDir().mkpath(QStringLiteral("%1/%2").arg(root).arg(pid));
    QFile cmd(QStringLiteral("%1/%2/cmdline").arg(root).arg(pid));
    cmd.open(QIODevice::WriteOnly);
    cmd.write(cmdline);
    QFile name(QStringLiteral("%1/%2/comm").arg(root).arg(pid));
    name.open(QIODevice::WriteOnly);
    name.write(comm);
}

} // namespace

TEST(ProcProcessTable, NamesProcessesByTheirStartedExecutable)
{
    QTemporaryDir root;
    addProcess(root.path(), 10, QByteArray("/usr/bin/velumo-agent\0--x\0", 26), "velumo-agent\n");
    addProcess(root.path(), 11, QByteArray("C:\\Program Files\\Velumo.exe\0", 28), "Velumo.exe\n");
    addProcess(root.path(), 12, QByteArray(), "kworker/0:1\n");
    QDir().mkpath(root.path() + "/self");

    ProcProcessTable table(root.path());
    QStringList names;
    for (const ProcessInfo& process : table.processes())
        names << QString::number(process.pid) + ":" + process.name;
    names.sort();

    EXPECT_EQ(names, (QStringList { "10:velumo-agent", "11:Velumo.exe", "12:kworker/0:1" }));
    EXPECT_TRUE(table.anyNameStartsWith("Velumo"));
    EXPECT_FALSE(table.anyNameStartsWith("Kapamat"));
}

TEST(ProcProcessTable, ReadsTheRealProcessList)
{
    ProcProcessTable table;
    const QList<ProcessInfo> list = table.processes();
    const qint64 self = QCoreApplication::applicationPid();
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const ProcessInfo& p) { return p.pid == self; }));
}
