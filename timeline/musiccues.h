#pragma once

// The cues of a music timeline: its music uses of one work that overlap or abut, joined whatever their
// tracks, as a list of cues with their uses or as spans over numbered works.

#include "timeline/framerange.h"
#include "timeline/musictimeline.h"
#include "timeline/worknumbers.h"

#include <QList>
#include <QString>

#include <vector>

namespace tarvello {

/// One continuous use of one work in one timeline: the music uses of that work whose ranges overlap or
/// abut, on any tracks (a stereo pair, a 5.1 group, a song cut into abutting pieces).
struct MusicCue
{
    QString workName;      ///< the work name of its first use
    QString key;           ///< WorkKey(workName)
    FrameRange record;     ///< from the first use's in to the last use's out
    QList<qsizetype> uses; ///< indexes into MusicTimeline::uses, by record in
    qint64 frames() const { return record.frames(); }
    bool operator==(const MusicCue &) const = default;
};

/// A cue of JoinUsesIntoCues without its list of uses: where it plays, its work's number and its first use
/// (the use its title comes from).
struct CueSpan
{
    FrameRange record;
    qsizetype work = 0;     ///< in the WorkNumbers given
    qsizetype firstUse = 0; ///< index into MusicTimeline::uses
    qint64 frames() const { return record.frames(); }
};

/// The cues of JoinUsesIntoCues, in its order, as CueSpans with their works numbered in works: a few
/// numbers a cue, for callers that need no list of uses per cue.
std::vector<CueSpan> JoinUsesIntoCueSpans(const MusicTimeline &timeline, WorkNumbers &works);

/// Joins the music uses (UseKind::Music) of a timeline into cues: uses of one work (WorkKey) whose ranges
/// overlap or abut are one cue, whatever their tracks; a gap of one frame starts a new cue. Uses of no
/// length are never a cue. Cues are ordered by record in, then by title.
QList<MusicCue> JoinUsesIntoCues(const MusicTimeline &timeline);

} // namespace tarvello
