#pragma once

// How a reader tells what it noticed on a timeline beside its uses: a clip it cannot place, a clip before
// the timeline's start, the choice among several edits. Each is kept as a TimelineWarning on the timeline.

#include "timeline/musictimeline.h"

namespace tarvello {

/// Keeps a warning on the timeline, with the timeline's file.
void TellTimelineWarning(MusicTimeline &timeline, TimelineWarning warning);

/// A warning of `kind` about one clip.
TimelineWarning ClipWarning(TimelineWarning::Kind kind, const QString &clip, int line,
                            const QString &event = QString());

/// Tells a clip that begins before the timeline's start (ClipBeforeStart): it is counted from `startLabel`.
void TellClipBeforeStart(MusicTimeline &timeline, const QString &clip, const QString &event, int line,
                         const QString &startLabel);

/// Which of the sequences a file holds to read (`names` in the file's order, each told apart): with one or
/// none, the first; else the one named `wanted`, or without a wish the first, told as SeveralSequences.
/// Where there are several, their names go to timeline.sequences. Throws the reader's error listing the
/// names when none is `wanted`.
qsizetype ChooseTimelineEdit(MusicTimeline &timeline, const QString &file, const QStringList &names,
                             const QString &wanted);

} // namespace tarvello
