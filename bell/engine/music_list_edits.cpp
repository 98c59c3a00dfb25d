/*
 * Turns the ticked type boxes into file patterns and search terms, edits a MusicList and stores
 * both lists for a profile. The type functions index typeBoxes() by box number, so its order must
 * be that of TypeBoxes. A MusicList is two parallel lists and a selection is a third: every edit
 * changes them at the same index, so that entry i keeps its own name, path and flag.
 */
#include "bell/engine/music_list_edits.h"

#include "bell/audio/audio_types.h"
#include "bell/store/database.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace tanvolet {

namespace {

// Each box's part of the browser pattern, and the extensions it stands for.
struct TypeBox
{
    QString pattern;
    QStringList extensions;
    QString captionWord; // in the search caption; none for the protected forms
};

TypeBox otherTypesBox()
{
    TypeBox box;
    for (const QString& extension : otherPlayableExtensions()) {
        box.extensions.append(extension);
        box.captionWord += extension.toUpper() + u' ';
    }
    // Without other playable extensions the joined pattern is empty, and browserPattern() then
    // leaves this box out.
    QStringList patterns;
    for (const QString& extension : box.extensions)
        patterns.append(QStringLiteral("*.") + extension);
    box.pattern = patterns.join(u';');
    return box;
}

const std::array<TypeBox, 5>& typeBoxes()
{
    // Built on the first call and kept, so otherPlayableExtensions() is asked only once.
    static const std::array<TypeBox, 5> boxes { {
        { QStringLiteral("*.mp3"), { "mp3" }, QStringLiteral("MP3 ") },
        { QStringLiteral("*.wav"), { "wav" }, QStringLiteral("WAV ") },
        { QStringLiteral("*.mid"), { "mid" }, QStringLiteral("MID ") },
        { QStringLiteral("*.mb4;*.db4;*.vb4"), { "mb4", "vb4", "db4" }, QString() },
        otherTypesBox(),
    } };
    return boxes;
}

void swapEntries(MusicList& list, QList<bool>& selected, qsizetype a, qsizetype b)
{
    list.names.swapItemsAt(a, b);
    list.paths.swapItemsAt(a, b);
    selected.swapItemsAt(a, b);
}

} // namespace

QString browserPattern(const TypeBoxes& boxes)
{
    QStringList parts;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i] && !typeBoxes()[i].pattern.isEmpty())
            parts.append(typeBoxes()[i].pattern);
    }
    // No part means that no box is ticked, or only the last one while it has no extensions; both
    // show every type. searchKinds() has no such fallback and returns an empty list then.
    if (!parts.isEmpty())
        return parts.join(u';');
    QStringList every { QStringLiteral("*.mp3;*.wav;*.mid;*.mb4;*.vb4;*.db4") };
    if (!typeBoxes().back().pattern.isEmpty())
        every.append(typeBoxes().back().pattern);
    return every.join(u';');
}

QStringList patternFilters(const QString& pattern)
{
    return pattern.split(u';', Qt::SkipEmptyParts);
}

QList<QStringList> searchKinds(const TypeBoxes& boxes)
{
    QList<QStringList> kinds;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i] && !typeBoxes()[i].extensions.isEmpty())
            kinds.append(typeBoxes()[i].extensions);
    }
    return kinds;
}

QString searchCaption(const QString& folder, const TypeBoxes& boxes)
{
    QString caption = folder + QStringLiteral(" klasöründe ve alt klasörlerinde bulunan ");
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i])
            caption += typeBoxes()[i].captionWord;
    }
    return caption;
}

void appendFiles(MusicList& list, const QStringList& paths)
{
    for (const QString& path : paths) {
        list.names.append(QFileInfo(path).fileName());
        list.paths.append(path);
    }
}

void moveSelected(MusicList& list, QList<bool>& selected, bool up)
{
    const qsizetype count = list.size();
    if (selected.size() != count)
        return;
    // Up walks from the front, so each moved entry opens the gap for the one behind it. Flags
    // 0,1,1 become 1,0,1 at i = 1 and 1,1,0 at i = 2. Walking from the end would move only the
    // first of the two and tear the block. A selected first entry has no place to go, and those
    // right behind it stay too.
    if (up) {
        for (qsizetype i = 1; i < count; ++i) {
            if (selected[i] && !selected[i - 1])
                swapEntries(list, selected, i - 1, i);
        }
    } else {
        // The mirror case needs the opposite direction: flags 1,1,0 become 1,0,1 at i = 2 and
        // 0,1,1 at i = 1.
        for (qsizetype i = count - 1; i >= 1; --i) {
            if (selected[i - 1] && !selected[i])
                swapEntries(list, selected, i - 1, i);
        }
    }
}

int removeSelected(
    MusicList& list, QList<bool>& selected, const std::function<bool(const QString&)>& isPlaying)
{
    if (selected.size() != list.size())
        return 0;
    int removed = 0;
    for (qsizetype i = 0; i < list.size();) {
        // An empty isPlaying protects no entry. After a removal i stays, because the next entry
        // has moved into its place.
        if (selected[i] && !(isPlaying && isPlaying(list.paths[i]))) {
            list.names.removeAt(i);
            list.paths.removeAt(i);
            selected.removeAt(i);
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}

void shuffle(MusicList& list, QRandomGenerator& random)
{
    MusicList drawn;
    while (list.size() > 0) {
        // bounded(n) gives 0 to n - 1, so each entry left is equally likely. Name and path are
        // taken at the same r. The loop condition keeps an empty list from asking for bounded(0).
        const qsizetype r = static_cast<qsizetype>(random.bounded(static_cast<quint64>(list.size())));
        drawn.names.append(list.names.takeAt(r));
        drawn.paths.append(list.paths.takeAt(r));
    }
    list = drawn;
}

bool saveMusicLists(
    Database& db, const ProfileCondition& profile, const MusicList& breakList, const MusicList& lessonList)
{
    return db.inTransaction([&] {
        bool ok = false;
        db.run(
            QStringLiteral("DELETE FROM TABLELISTEDERS WHERE %1").arg(profile.sql()), profile.values(), &ok);
        if (!ok)
            return false;
        db.run(
            QStringLiteral("DELETE FROM TABLELISTEARA WHERE %1").arg(profile.sql()), profile.values(), &ok);
        if (!ok)
            return false;
        // The rows of no profile get an empty name.
        const QString owner = profile.holdsName() ? profile.name() : QStringLiteral("");
        // Rows go in by list order, because loadMusicList() reads them back by rowid. An empty
        // list inserts nothing and succeeds, which leaves the profile with no rows.
        const auto insert = [&](const QString& sql, const MusicList& list) {
            for (qsizetype i = 0; i < list.size(); ++i) {
                db.run(sql, { list.names[i], list.paths[i], owner }, &ok);
                if (!ok)
                    return false;
            }
            return true;
        };
        // The && skips the break list once a lesson row has failed.
        return insert(
                   QStringLiteral(
                       "INSERT INTO TABLELISTEDERS (SARKIISIMDERS, SARKIPATHDERS, DUZEN) VALUES (?, ?, ?)"),
                   lessonList)
            && insert(QStringLiteral(
                          "INSERT INTO TABLELISTEARA (SARKIISIMARA, SARKIPATHARA, DUZEN) VALUES (?, ?, ?)"),
                breakList);
    });
}

} // namespace tanvolet
