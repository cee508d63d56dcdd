#pragma once

#include "check/edlcheck.h"
#include "timeline/musictimeline.h"
#include "timeline/timelinefile.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvello {

namespace FindingKind {
/// A music clip of a timeline whose media file, as the timeline names it, does not exist on this machine
/// (moved, on another machine's drive, or a Windows path): its tags cannot be read from it.
inline constexpr char16_t MediaMissing[] = u"media-missing";
/// A clip of a timeline that stands nowhere on it: its end before its start, a negative or no duration, a
/// resource or sequence the file does not hold, a time map running backwards. It is in no cue.
inline constexpr char16_t ClipNotPlaced[] = u"clip-not-placed";
/// A clip of a timeline that begins before the timeline's start: it is counted from the start.
inline constexpr char16_t ClipBeforeStart[] = u"clip-before-start";
/// A clip of a timeline whose audio role is none the reader knows (a role of the user's own): whether it
/// is music was judged by the audio extension of its name or file.
inline constexpr char16_t RoleByExtension[] = u"role-by-extension";
} // namespace FindingKind

/// Checks one timeline of an editing system (xmeml, FCPXML, OpenTimelineIO) and adds it to the report:
/// its counts (no listing: the cue table is made from EDLs only), a frame-rate-mismatch finding for each
/// of the reader's rate warnings and for a frame rate the caller names (fps) that is not the timeline's own,
/// a clip-not-placed, clip-before-start or role-by-extension finding for each such warning of the reader
/// (TimelineWarning::group), a media-missing finding for each music clip whose named media file does not
/// exist, a name-without-extension finding for each use on an audio track without a music name, and its music
/// uses as corrected rows. The totals are left to the caller (TotalsPerTitle over all the report's
/// timelines).
void CheckTimeline(MusicTimeline timeline, std::optional<double> fps, bool withoutFrames,
                   CheckReport &report);

/// The format of the report's file number `file`: "edl", "xmeml", "fcpxml" or "otio".
QString CheckedFileFormat(const CheckReport &report, qsizetype file);

/// Checks EDLs and timeline files in the order given: each file whose content is a timeline
/// (TimelineFormatOfFile) is read at its own rate and checked by CheckTimeline, any other as an EDL by
/// CheckEdlFiles; the totals are made over all of them. A bad frame rate is refused before any file is
/// read; a file that cannot be read throws its reader's Error naming it. `choice` picks the edit of each
/// timeline file that holds several.
CheckReport CheckFiles(const QStringList &paths, const QString &frameRateText, bool withoutFrames,
                       const QLocale &locale, const TimelineChoice &choice = {});

} // namespace tarvello
