#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tanvolet {

struct FtpEntry
{
    QString name;
    bool folder = false;
    qint64 size = 0;

    bool operator==(const FtpEntry&) const = default;
};

// The entries of a folder listing in the server's order, without the folder itself and its parent. mlsd:
// the text answers MLSD (one "fact=value;... name" line each); otherwise it answers LIST, in the Unix form
// ("drwxr-xr-x 2 user group 4096 Dec 13 10:00 name") or the DOS form ("12-13-26  10:00AM  <DIR>  name").
// Lines that fit neither (totals, blank lines) are left out. Names are UTF-8, spaces kept.
QList<FtpEntry> parseFtpListing(const QByteArray& text, bool mlsd);

// A size in the short form people read: "532 bayt", "1,30 KB", "22,9 KB", "2,28 MB" (three significant
// digits, cut rather than rounded).
QString shortByteSize(qint64 bytes);

// The lines of a folder as the version check reads them: a folder as its name and "/", a file as its name, a
// tab and its short size.
QStringList listingLines(const QList<FtpEntry>& entries);

} // namespace tanvolet
