#include "common/ftp/versions.h"

#include <QFile>
#include <cctype>

namespace tanvolet {

std::optional<FourPartVersion> FourPartVersion::parse(const QString& text)
{
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    FourPartVersion version;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const QString& part = parts[i];
        if (part.isEmpty() || part.size() > 9
            || !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }))
            return std::nullopt;
        version.parts[static_cast<size_t>(i)] = part.toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return version;
}

QString FourPartVersion::text() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}

bool isNewerRelease(const FourPartVersion& candidate, const FourPartVersion& local)
{
    const auto& r = candidate.parts;
    const auto& l = local.parts;
    return r[0] > l[0] || (r[0] == l[0] && r[1] > l[1]) || (r[0] == l[0] && r[1] == l[1] && r[3] > l[3]);
}

QString newestRelease(const QStringList& listingLines, const QString& localVersion)
{
    const FourPartVersion local
        = FourPartVersion::parse(localVersion).value_or(FourPartVersion { { 1, 0, 0, 0 } });
    // The highest of the newer ones, whatever order the server lists them in (names sorted as text put
    // 1.0.0.7 after 1.0.0.10); of two that the walk's rule cannot tell apart, the greater third part.
    const auto order = [](const FourPartVersion& v) {
        return std::array { v.parts[0], v.parts[1], v.parts[3], v.parts[2] };
    };
    std::optional<FourPartVersion> kept;
    for (const QString& line : listingLines) {
        QString entry = line;
        entry.remove(u'/');
        const auto candidate = FourPartVersion::parse(entry);
        if (candidate && isNewerRelease(*candidate, local) && (!kept || order(*candidate) > order(*kept)))
            kept = candidate;
    }
    return kept ? kept->text() : QStringLiteral("1.0.0.0");
}

std::optional<QString> announcedVersion(const QString& pageText)
{
    const qsizetype equals = pageText.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    const QString version = pageText.mid(equals + 1).trimmed();
    const QStringList parts = version.split(u'.');
    if (version.size() < 7 || parts.size() != 4 || parts[0].size() > 2 || parts[1].size() > 2)
        return std::nullopt;
    return version;
}

bool announcedIsNewer(const QString& announced, int major, int minor, int revision)
{
    const QStringList parts = announced.split(u'.');
    if (parts.size() != 4)
        return false;
    // Numbers as far as they go ("5abc" is 5, nothing is 0), as the page may carry more than digits.
    const auto number = [](const QString& text) {
        qsizetype digits = 0;
        while (digits < text.size() && digits < 9 && text[digits].isDigit())
            ++digits;
        return digits ? text.left(digits).toInt() : 0;
    };
    const int first = number(parts[0]);
    const int second = number(parts[1]);
    const int fourth = number(parts[3]);
    return first > major || (first == major && second > minor)
        || (first == major && second == minor && fourth > revision);
}

QString fileVersion(const QString& path)
{
    const QString none = QStringLiteral("1.0.0.0");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return none;
    // Built from two pieces so that this search text is not itself taken for a mark.
    const QByteArray mark = QByteArray("TANVOLET-") + QByteArray("SURUM:");
    constexpr qint64 kChunk = 1 << 20;
    constexpr qint64 kLongestVersion = 4 * 10 + 3;
    QByteArray window;
    while (true) {
        const QByteArray chunk = file.read(kChunk);
        window += chunk;
        qsizetype from = 0;
        while (true) {
            const qsizetype at = window.indexOf(mark, from);
            if (at < 0)
                break;
            qsizetype end = at + mark.size();
            while (end < window.size() && end - at - mark.size() <= kLongestVersion
                && (std::isdigit(static_cast<unsigned char>(window[end])) || window[end] == '.'))
                ++end;
            if (end == window.size() && !chunk.isEmpty())
                break; // the version may go on in the next chunk
            const QString text = QString::fromLatin1(window.mid(at + mark.size(), end - at - mark.size()));
            if (FourPartVersion::parse(text))
                return text;
            from = at + 1;
        }
        if (chunk.isEmpty())
            return none;
        // Keep enough of the end for a mark cut in two by the chunk border.
        window = window.right(mark.size() + kLongestVersion + 2);
    }
}

} // namespace tanvolet
