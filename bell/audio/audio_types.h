#pragma once

#include <QStringList>

namespace tanvolet {

// The sound types the program has always offered (MP3, WAV, MIDI and their protected forms), lower case.
const QStringList& classicSoundExtensions();

// The common sound types beyond those (Ogg Vorbis and Opus, FLAC, AAC in .m4a or bare) whose demuxer and
// decoder the installed GStreamer has, lower case, in a fixed order. Read from GStreamer's registry once.
const QStringList& otherPlayableExtensions();

// Every type a picker or the music search offers: the classic ones first, then the others.
QStringList offeredSoundExtensions();

} // namespace tanvolet
