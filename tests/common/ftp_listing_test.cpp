/*
 * Checks that raw FTP folder listings become the same entries whatever format the server uses, and
 * that entries and sizes turn into the text shown to people. The server's answers are written out
 * as literals, so no connection is needed.
 */
#include "common/ftp/ftp_listing.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace tanvolet;

TEST(FtpListing, ReadsListAndMlsdAnswersOfTheSameFolderAlike)
{
    // A release folder with two version folders and a file, as three kinds of server answer it.
    const QByteArray unixList = "total 12\r\n"
                                "drwxr-xr-x    2 ftp      ftp          4096 Dec 13 10:00 .\r\n"
                                "drwxr-xr-x    5 ftp      ftp          4096 Dec 13 10:00 ..\r\n"
                                "drwxr-xr-x    2 ftp      ftp          4096 Dec 13 10:00 1.0.0.3\r\n"
                                "drwxr-xr-x    2 ftp      ftp          4096 Jan  2  2025 1.0.0.12\r\n"
                                "-rw-r--r--    1 ftp      ftp         12595 Dec 13 10:00 Okul Sürümü.rar\r\n";
    const QByteArray dosList = "12-13-26  10:00AM       <DIR>          1.0.0.3\r\n"
                               "12-13-26  10:00AM       <DIR>          1.0.0.12\r\n"
                               "12-13-26  10:00AM                12595 Okul Sürümü.rar\r\n";
    // cdir and pdir are the folder itself and its parent, left out like "." and ".." above.
    // "Type=Dir" in capitals must read like "type=dir".
    const QByteArray mlsd = "type=cdir;modify=20261213100000; .\r\n"
                            "type=pdir;modify=20261213100000; ..\r\n"
                            "type=dir;modify=20261213100000; 1.0.0.3\r\n"
                            "Type=Dir;Modify=20250102000000; 1.0.0.12\r\n"
                            "type=file;size=12595;modify=20261213100000;perm=r; Okul Sürümü.rar\r\n";
    const QList<FtpEntry> expected
        = { { "1.0.0.3", true, 0 }, { "1.0.0.12", true, 0 }, { "Okul Sürümü.rar", false, 12595 } };
    for (const auto& [what, text, isMlsd] : { std::tuple { "unix LIST", unixList, false },
             std::tuple { "dos LIST", dosList, false }, std::tuple { "MLSD", mlsd, true } }) {
        SCOPED_TRACE(what);
        QList<FtpEntry> entries = parseFtpListing(text, isMlsd);
        for (FtpEntry& entry : entries) {
            if (entry.folder)
                entry.size = 0; // a folder's size is the server's business
        }
        EXPECT_EQ(entries.size(), expected.size());
        EXPECT_TRUE(entries == expected);
        // 12595 / 1024 is 12.2998, and the text says 12,2: digits are cut off, not rounded.
        EXPECT_EQ(
            listingLines(entries), QStringList({ "1.0.0.3/", "1.0.0.12/", "Okul Sürümü.rar\t12,2 KB" }));
    }
}

TEST(FtpListing, KeepsOddNamesAndLeavesOutWhatIsNoEntry)
{
    // A link's name ends before " -> ". In the second line one blank after the time is the
    // separator and the rest belongs to the name, so its leading, double and trailing blanks must
    // survive.
    const QByteArray unixList = "lrwxrwxrwx 1 ftp ftp 7 Dec 13 10:00 son -> 1.0.0.12\n"
                                "-rw-r--r-- 1 ftp ftp 0 Dec 13 10:00  iki  boşluk \n"
                                "garbage line\n"
                                "\n";
    const QList<FtpEntry> entries = parseFtpListing(unixList, false);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, "son");
    EXPECT_EQ(entries[1].name, " iki  boşluk ");
    EXPECT_EQ(entries[1].size, 0);
    // An MLSD line without a type or a name is no entry.
    EXPECT_TRUE(parseFtpListing("size=3; a\r\ntype=file;size=3;\r\n", true).isEmpty());
}

TEST(FtpListing, SizesReadAsPeopleReadThem)
{
    // Sizes from 1 KB up show three digits, cut and not rounded: 23506 / 1024 is 22.955 and gives
    // 22,9. 1023 KB would need four digits, so it moves up a unit: 1023 / 1024 is 0.999, shown as
    // 0,99 MB.
    const struct
    {
        // 64 bits wide because the 5 GB row does not fit in 32; its LL suffix keeps the
        // multiplication from overflowing int.
        qint64 bytes;
        const char* text;
    } cases[] = {
        { 0, "0 bayt" },
        { 532, "532 bayt" },
        { 1023, "1023 bayt" },
        { 1024, "1,00 KB" },
        { 1340, "1,30 KB" },
        { 23506, "22,9 KB" },
        { 524287, "511 KB" },
        { 1023 * 1024, "0,99 MB" },
        { 2400016, "2,28 MB" },
        { 5LL * 1024 * 1024 * 1024, "5,00 GB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortByteSize(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}
