#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tanvolet {

// A four-part version "a.b.c.d" of numbers.
struct FourPartVersion
{
    std::array<int, 4> parts {};

    // Exactly four parts of digits; none otherwise.
    static std::optional<FourPartVersion> parse(const QString& text);
    QString text() const;
};

// The release walk's rule: newer when the first part is greater, or the first parts are equal and the second
// is greater, or the first two are equal and the fourth is greater. The third part is not compared.
bool isNewerRelease(const FourPartVersion& candidate, const FourPartVersion& local);

// The release folder to fetch from a folder's listing lines ("9.1.0.5/", files with their sizes): the highest
// entry that is newer than local, in whatever order the server lists them; "1.0.0.0" when none is (nothing
// newer exists). Entries that are no four-part version are passed over.
QString newestRelease(const QStringList& listingLines, const QString& localVersion);

// The version the maker's version page announces: the part of its text after the first "=", when it has at
// least 7 characters, exactly three dots and first and second parts of at most two characters.
std::optional<QString> announcedVersion(const QString& pageText);

// Whether the announced version is newer than the running program (major, minor and revision; the third part
// of the announcement is not compared).
bool announcedIsNewer(const QString& announced, int major, int minor, int revision);

// The file version of a program of the system: the four-part version after the mark "TANVOLET-SURUM:" that
// every one of its executables carries (see TANVOLET_VERSION_MARK); "1.0.0.0" when the file does not exist or
// carries no mark (common/platform/version_mark.h). The file is read, never run.
QString fileVersion(const QString& path);

} // namespace tanvolet
