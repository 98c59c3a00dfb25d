/*
 * Turns the raw text of an FTP folder listing into entries, and entries into short text lines. The
 * listing is cut into lines, each goes to one of two line parsers chosen by the mlsd flag, and a
 * line the parser refuses simply drops out, so bad input shortens the list rather than failing it.
 * The parsers may leave an entry half filled when they refuse; the caller uses an entry only after
 * a true result. Sizes are formatted by a separate step that listingLines shares with outside
 * callers.
 */
#include "common/ftp/ftp_listing.h"

#include <QRegularExpression>

namespace tanvolet {

namespace {

bool selfOrParent(const QString& name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

// "type=dir;size=0;modify=20261213100000; name"
bool parseMlsdLine(const QString& line, FtpEntry* entry)
{
    // The first space ends the facts and the rest is the name, so spaces inside or at the start of
    // a name survive. A line with no space, or with nothing before it, is refused.
    const qsizetype gap = line.indexOf(u' ');
    if (gap <= 0)
        return false;
    entry->name = line.mid(gap + 1);
    bool typed = false;
    for (const QString& fact : line.left(gap).split(u';', Qt::SkipEmptyParts)) {
        const QString key = fact.section(u'=', 0, 0).toLower();
        // Section 1 runs to the end of the fact, so a value that itself holds "=" stays whole:
        // "type=OS.unix=slink:/x" gives "os.unix=slink:/x", which the prefix test below needs.
        const QString value = fact.section(u'=', 1).toLower();
        if (key == QLatin1String("type")) {
            if (value == QLatin1String("cdir") || value == QLatin1String("pdir"))
                return false;
            entry->folder = value == QLatin1String("dir") || value.startsWith(QLatin1String("os.unix=slink"));
            typed = true;
        } else if (key == QLatin1String("size") || key == QLatin1String("sizd")) {
            entry->size = value.toLongLong();
        }
    }
    return typed && !entry->name.isEmpty();
}

bool parseListLine(const QString& line, FtpEntry* entry)
{
    // Unix: permissions, links, owner, group, size, three date fields, name (which may hold spaces).
    static const QRegularExpression unixForm(QStringLiteral(
        R"(^([dl\-])[rwxsStTl\-]{9}[+@.]?\s+\d+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\S+\s+\S+\s(.+)$)"));
    // DOS (IIS): date, time, <DIR> or size, name.
    static const QRegularExpression dosForm(
        QStringLiteral(R"(^\d{2}-\d{2}-\d{2,4}\s+\d{1,2}:\d{2}(?:AM|PM)?\s+(<DIR>|\d+)\s+(.+)$)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = unixForm.match(line); m.hasMatch()) {
        entry->folder = m.captured(1) == QLatin1String("d");
        entry->size = m.captured(2).toLongLong();
        entry->name = m.captured(3);
        if (m.captured(1) == QLatin1String("l")) // a link: its name without " -> target"
            entry->name = entry->name.section(QStringLiteral(" -> "), 0, 0);
        return true;
    }
    if (const auto m = dosForm.match(line); m.hasMatch()) {
        entry->folder = m.captured(1).compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0;
        entry->size = entry->folder ? 0 : m.captured(1).toLongLong();
        entry->name = m.captured(2);
        return true;
    }
    return false;
}

} // namespace

QList<FtpEntry> parseFtpListing(const QByteArray& text, bool mlsd)
{
    QList<FtpEntry> entries;
    for (QByteArray raw : text.split('\n')) {
        // split cuts at the line feed only, so a CRLF ending would otherwise leave its carriage
        // return at the end of the name.
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        if (line.trimmed().isEmpty())
            continue;
        FtpEntry entry;
        if ((mlsd ? parseMlsdLine(line, &entry) : parseListLine(line, &entry)) && !selfOrParent(entry.name))
            entries.append(entry);
    }
    return entries;
}

QString shortByteSize(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bayt").arg(std::max<qint64>(0, bytes));
    static const char* const units[] = { "KB", "MB", "GB", "TB", "PB" };
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // The step up comes at 1000, not 1024, so the whole part never needs four digits: 1024000
    // bytes are 1000 KB and come out as "0,97 MB". The unit stops at the last one in the table.
    while (value >= 1000.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    // Three significant digits, cut: 1,30 / 22,9 / 512.
    const int decimals = value < 10.0 ? 2 : value < 100.0 ? 1 : 0;
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;
    // The small addend keeps a product that floating point left just under a whole number from
    // losing a digit. 1331 bytes are 1.2998 KB and are cut to "1,29 KB"; 1332 bytes give "1,30
    // KB".
    const double cut = std::floor(value * scale + 1e-9) / scale;
    QString number = QString::number(cut, 'f', decimals);
    number.replace(u'.', u',');
    return number + u' ' + QLatin1String(units[unit]);
}

QStringList listingLines(const QList<FtpEntry>& entries)
{
    QStringList lines;
    for (const FtpEntry& entry : entries)
        lines.append(entry.folder ? entry.name + u'/' : entry.name + u'\t' + shortByteSize(entry.size));
    return lines;
}

} // namespace tanvolet
