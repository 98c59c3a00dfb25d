#include "common/ftp/versions.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;

TEST(Versions, TheReleaseWalkKeepsTheHighestNewerFolderInAnyListingOrder)
{
    const struct
    {
        const char* what;
        QStringList listing;
        const char* local;
        const char* fetched;
    } cases[] = {
        // The third part is not compared: 9.1.5.2 is no newer than 9.1.0.2.
        { "fourth part decides", { "9.1.0.1/", "9.1.0.5/", "9.1.5.2/" }, "9.1.0.2", "9.1.0.5" },
        { "not installed", { "1.0.0.3/", "1.0.0.12/" }, "1.0.0.0", "1.0.0.12" },
        { "the highest, not the last in the server's order", { "2.0.0.0/", "1.5.0.0/" }, "1.0.0.0",
            "2.0.0.0" },
        // A server that sorts names as text (vsftpd) lists 1.0.0.10 before 1.0.0.7.
        { "names sorted as text", { "1.0.0.10/", "1.0.0.7/", "1.0.0.8/" }, "1.0.0.5", "1.0.0.10" },
        { "equal by the walk's rule: the greater third part", { "9.2.3.0/", "9.2.1.0/" }, "9.1.0.0",
            "9.2.3.0" },
        { "nothing newer", { "9.1.0.1/", "9.0.9.9/" }, "9.1.0.2", "1.0.0.0" },
        { "files and odd folders passed over", { "eski/", "9.1.0.9.1/", "notlar.txt\t1,00 KB", "9.2.0.0/" },
            "9.1.0.2", "9.2.0.0" },
        { "empty folder", {}, "9.1.0.2", "1.0.0.0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(newestRelease(c.listing, QString::fromUtf8(c.local)), QString::fromUtf8(c.fetched))
            << c.what;
}

TEST(Versions, TheVersionPageAnnouncesANewerProgramOnlyInItsShape)
{
    // A text that is not well formed can never count as newer, so the last column is false
    // wherever the middle one is.
    const struct
    {
        const char* page;
        bool wellFormed;
        bool newerThan9102;
    } cases[] = {
        { "v=10.0.0.1", true, true },
        { "v=9.1.0.2", true, false },
        { "v=9.1.7.2", true, false }, // the third part is not compared
        { "v=9.1.0.3", true, true },
        { "v=9.2.0.0", true, true },
        { "surum=9.1.0.2=x", true, false },
        { "v=100.0.0.1", false, false }, // a first part of three characters
        { "v=9.1.0", false, false },
        { "v=9.1.0.2.1", false, false },
        { "v=1.2.3", false, false },
        { "9.1.0.5", false, false }, // no "="
        { "", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const auto announced = announcedVersion(QString::fromUtf8(c.page));
        EXPECT_EQ(announced.has_value(), c.wellFormed);
        // The has-value test must come first, as an empty result cannot be dereferenced. The
        // numbers 9, 1, 2 are the first, second and fourth parts of 9.1.0.2.
        EXPECT_EQ(announced && announcedIsNewer(*announced, 9, 1, 2), c.newerThan9102);
    }
}

TEST(Versions, AProgramsFileVersionIsReadFromItsMarkWithoutRunningIt)
{
    QTemporaryDir dir;
    // The QFile closes when the lambda returns, so the bytes are on disk before fileVersion opens
    // the file.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    EXPECT_EQ(fileVersion(dir.filePath("yok")), "1.0.0.0");
    EXPECT_EQ(fileVersion(write("isaretsiz", "#!/bin/sh\necho 9.1.0.5\n")), "1.0.0.0");
    EXPECT_EQ(fileVersion(write("betik", "#!/bin/sh\n# TANVOLET-SURUM:9.1.0.5\nexit 0\n")), "9.1.0.5");
    // A broken mark is passed over for the next one.
    EXPECT_EQ(fileVersion(write("iki", QByteArray("TANVOLET-SURUM:\0x TANVOLET-SURUM:1.2.0.34\0", 42))),
        "1.2.0.34");
    // A mark cut by the reader's 1 MiB pieces is still found.
    for (const int before : { (1 << 20) - 20, (1 << 20) - 3, (1 << 20) + 1 }) {
        // The mark is 15 characters long. With 20 bytes left in the first piece the cut falls
        // inside the number, after "12.3."; with 3 left it falls after "TAN"; with +1 the mark
        // lies whole in the second piece.
        QByteArray bytes(before, 'x');
        bytes += "TANVOLET-SURUM:12.3.0.456";
        bytes += QByteArray(100, '\0');
        EXPECT_EQ(fileVersion(write("buyuk", bytes)), "12.3.0.456") << before;
    }
}
