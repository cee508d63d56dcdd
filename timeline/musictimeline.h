#pragma once

// An edit as music uses: each piece of a clip on an audio track over its record range, and the timeline
// that holds them with its rate and what its reader noticed.

#include "timeline/framerange.h"
#include "timeline/timelinerate.h"
#include "timeline/timelinewarning.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tarvello {

/// What a use on an audio track is.
enum class UseKind {
    Music,    ///< a music file: its name ends in an audio extension, or the timeline calls it music
    Unnamed,  ///< its name has no audio extension (cut by the editing system, or production sound)
    NotMusic, ///< the timeline says it is no music (dialogue or effects role)
    Declared, ///< the user declared it no music (a production's decision)
    SyncMark, ///< a sync mark on a music track: a 2-pop or beep, a leader's start or a tail's end mark
};

/// Where a use's name came from.
enum class UseNameSource { ClipName, ToClipName, SourceFile, Timeline };

/// One piece of one clip on one audio track over a record range [in, out) in frames of the timeline's
/// rate.
struct MusicUse
{
    QString clip; ///< the clip name as the timeline writes it (a wrapped EDL name joined)
    /// The name the work goes by in this timeline: the clip name up to and with its audio extension,
    /// trimmed ("HAFEN V3.WAV" of "HAFEN V3.WAV   (A2)"); the work's key and its catalogue entry come from
    /// it.
    QString workName;
    QString mediaPath; ///< the media file the timeline names for the clip (empty when it names none)
    QString track;     ///< "A1", "A2", ...
    QString event;     ///< the event number as written, or the clip's id in the timeline
    int line = 0;      ///< 1-based line of the clip name in the file (0 where the format has no lines)
    UseNameSource nameSource = UseNameSource::ClipName;
    UseKind kind = UseKind::Music;
    FrameRange record; ///< where it plays: frame numbers of the timeline's timecode, out exclusive
    bool operator==(const MusicUse &) const = default;
};

/// A use whose record timecodes do not exist at its timeline's rate (frame 27 at 25 fps): it cannot be
/// placed, so it is left out of the uses and kept here with its timecodes as written.
struct UnreadableUse
{
    MusicUse use;     ///< its record range is empty (0, 0)
    QString recordIn; ///< as written
    QString recordOut;
    int eventLine = 0; ///< the line of its event line
    bool operator==(const UnreadableUse &) const = default;
};

/// An edit as music uses, read from one file.
struct MusicTimeline
{
    QString file;   ///< the file as named by the caller
    QString format; ///< "edl", "xmeml", "fcpxml", "otio", "protools"
    QString title;  ///< the edit's own title ("" when it has none)
    TimelineRate rate;
    qsizetype events = 0;  ///< events (clips) the file holds on any track; none: the file is no edit at all
    QList<MusicUse> uses;  ///< every use on an audio track, music or not, in the order of the file
    QStringList sequences; ///< the names of the edits the file holds where it holds several (one is read)
    /// What the reader noticed, in the order it noticed it: clips it cannot place, the choice of edit,
    /// rate contradictions.
    QList<TimelineWarning> warnings;
    QList<UnreadableUse> unreadable; ///< uses left out because the rate cannot read their timecodes
};

} // namespace tarvello

// Plain values (strings, numbers, lists), which stay whole when moved by copying their memory.
Q_DECLARE_TYPEINFO(tarvello::MusicUse, Q_RELOCATABLE_TYPE);
