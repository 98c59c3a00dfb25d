#include "common/platform/package_files.h"
#include "tests/support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

TEST(PackageFiles, AFolderIsUpdatableUnlessThePackageOwnsItsProgram)
{
    QTemporaryDir folder;
    QTemporaryDir dpkg;
    const QString program = QDir(folder.path()).filePath("tanvolet");
    writeFile(program, "program");
    const QString list = dpkg.filePath("tanvolet.list");
    writeFile(list, "/.\n/usr\n/usr/bin\n/usr/bin/yenilemat\n");
    EXPECT_TRUE(programFolderUpdatable(folder.path(), program, list));
    // Named by the package manager's list (through any spelling of its path): the package's to update.
    writeFile(list, "/usr/bin/yenilemat\n" + QDir(folder.path()).filePath("./tanvolet").toUtf8() + "\n");
    EXPECT_FALSE(programFolderUpdatable(folder.path(), program, list));
    // A folder that does not exist cannot be written.
    EXPECT_FALSE(programFolderUpdatable(
        folder.filePath("yok"), folder.filePath("yok/tanvolet"), dpkg.filePath("yok.list")));
    // The probe leaves nothing behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "tanvolet" });
}
