#pragma once

#include "timeline/musictimeline.h"

#include <QByteArray>
#include <QString>

namespace tarvello {

/// Reads an OpenTimelineIO timeline (JSON, "Timeline.1") into music uses: the clips on tracks of kind
/// "Audio" (Clip.1 with media_reference, Clip.2 with media_references and its active key), placed from
/// global_start_time on; gaps take their time, a transition lets the outgoing clip play out_offset past
/// the cut and the incoming one start in_offset before it; nested stacks and tracks are flattened through
/// their source_range; disabled items are left out but keep their time. Times of any rate are converted
/// to frames of the timeline's rate (that of global_start_time, else of its first timed item). `file`
/// names the file in errors and is the base of relative media paths. Throws Error for anything that is
/// no readable OpenTimelineIO timeline.
/// The reader lets go of `bytes` once it has read them, before it places the clips: moved in, they are
/// not in memory beside the uses.
MusicTimeline ReadOtioTimeline(const QString &file, QByteArray bytes);

} // namespace tarvello
