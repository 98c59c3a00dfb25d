#pragma once

#include "bell/engine/schedule_lists.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QRandomGenerator;

namespace tanvolet {

class Database;

// The five file-type boxes of the music browser and its search: MP3, WAV, MID, the protected forms
// (.mb4, .vb4 and .db4 together) and the other types the installed GStreamer plays (Ogg, Opus, FLAC, AAC).
using TypeBoxes = std::array<bool, 5>;

// The browser's pattern, such as "*.mp3;*.mb4;*.db4;*.vb4": the ticked boxes' parts in box order, every type
// when no box is ticked.
QString browserPattern(const TypeBoxes& boxes);
// A pattern as name filters; they are matched without regard to case (files from Windows are often
// "ZIL.MP3").
QStringList patternFilters(const QString& pattern);
// What a search looks for: one extension list per ticked box, in box order.
QList<QStringList> searchKinds(const TypeBoxes& boxes);
// The search panel's caption for a search of folder.
QString searchCaption(const QString& folder, const TypeBoxes& boxes);

// Appends files (full paths) with their file names as the shown names.
void appendFiles(MusicList& list, const QStringList& paths);
// Moves the selected entries up or down by one place: a block moves as a whole, stays selected and stops at
// the list's end. selected holds one flag per entry and follows the entries.
void moveSelected(MusicList& list, QList<bool>& selected, bool up);
// Removes the selected entries except the one whose path isPlaying accepts (the song playing stays).
// selected follows the entries. Returns how many were removed.
int removeSelected(
    MusicList& list, QList<bool>& selected, const std::function<bool(const QString&)>& isPlaying);
// Puts the list in a uniformly random order (a draw without replacement); names stay with their paths.
void shuffle(MusicList& list, QRandomGenerator& random);

// Replaces both music lists of the profile's rows by these, in list order, in one transaction. False when a
// statement failed (nothing is changed then).
bool saveMusicLists(
    Database& db, const ProfileCondition& profile, const MusicList& breakList, const MusicList& lessonList);

} // namespace tanvolet
