#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include "timeline/timelinefile.h"

#include <cstdio>

namespace tarvello {
struct CheckReport;
}

namespace tarvello::cli {

/// The frame rate of "--fps" for the commands built on the check (check, cuesheet). Throws UsageError
/// naming the option when the text is empty, no number, or not at least 1 and at most 1000 (below one
/// frame a second no timecode can be counted).
double CheckFrameRateOption(const QString &text, const QLocale &locale);

/// Throws UsageError when two of the paths name one file: the same path twice, "a.edl" and "./a.edl",
/// or a link and its target (compared by device and inode). Paths that cannot be looked at are left to
/// the reader, which names them.
void RefuseRepeatedFiles(const QStringList &paths);

/// Writes a German warning to err when "--sequence" was given and none of the timelines read holds several
/// edits: the name chose nothing.
void WarnUnusedSequenceChoice(const TimelineChoice &choice, const QList<MusicTimeline> &timelines,
                              std::FILE *err);

/// Adds the patterns of one "--music-tracks" value, split at its commas and trimmed:
/// " Music 1 ,Music Intl*" adds "Music 1" and "Music Intl*". Throws UsageError when it names none.
void AddMusicTrackPatterns(const QString &value, TimelineChoice *choice);

/// Writes a German warning to err when "--music-tracks" was given and none of the timelines read is a
/// DAW session: the patterns chose nothing (other formats have no such tracks and ignore them).
void WarnUnusedMusicTracks(const TimelineChoice &choice, const QList<MusicTimeline> &timelines,
                           std::FILE *err);

/// Throws Error naming the first file read as an EDL in which no event line was found (an empty file, a
/// text that is no EDL), so that it is not taken for an EDL without music.
void RequireEventLines(const CheckReport &report);
/// The same for one file read into `events` events.
void RequireEventLines(const QString &file, qsizetype events);

} // namespace tarvello::cli
