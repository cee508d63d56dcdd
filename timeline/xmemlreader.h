#pragma once

#include "timeline/musictimeline.h"

#include <QByteArray>
#include <QString>

namespace tarvello {

/// Reads an xmeml timeline (versions 4 and 5, as written by the editing systems that export "Final Cut
/// Pro XML") into music uses: one sequence's audio tracks, record ranges in frames of the sequence's
/// rate (timebase, ntsc) from its own timecode on. Clip ends of -1 beside a transition take the
/// transition's edge; disabled clips and tracks are left out; files given once are found again by id (an
/// offline file without a path names the clip by its file name); nested sequences are flattened with
/// their offset and trims. A clip that cannot be placed (its end before its start, no start or end, a
/// nested sequence the file does not hold) is told as a notice naming it and its line. `file` names the file
/// in errors and is the base of relative media paths. Throws Error for anything that is no readable xmeml.
/// The reader lets go of `bytes` once it has read them, before it places the clips: moved in, they are
/// not in memory beside the uses.
/// `sequence` names the sequence to read where the file holds several outside any other (as listed in
/// MusicTimeline::sequences: its name, its id when it has none, "name (id)" for a name given twice); ""
/// reads the first and tells so in a notice. A name the file does not hold throws Error listing them.
MusicTimeline ReadXmemlTimeline(const QString &file, QByteArray bytes, const QString &sequence = {});

} // namespace tarvello
