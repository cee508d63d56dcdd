#pragma once

// Where the items of a composition (a sequence, a storyline, a track or a stack) stand on the record: the
// one placement every timeline reader composes as it walks into nested compositions.

#include "timeline/fraction.h"
#include "timeline/framerange.h"
#include "timeline/timelinelimits.h"

#include <QString>

namespace tarvello {

/// A composition's items on the record: the record time of an item's time t is offset + scale * t, and
/// nothing of them plays outside the window of record frames the composition itself plays over. Times are
/// in the reader's unit (frames of the sequence, seconds); RecordFrame turns a record time into a frame.
/// Example: a nested sequence at 50 fps whose in point is its frame 100, cut in at frame 250 of a 25 fps
/// sequence placed at offset 1000, has offset 1000 + 250 - 100 * 1/2 = 1200 and scale 1/2.
struct Placement
{
    Fraction offset;
    Fraction scale{1};
    FrameRange window{-kMaxTimelineFrames, kMaxTimelineFrames};

    /// The record time of the item time t.
    Fraction record(const Fraction &t) const { return offset + scale * t; }
    /// The placement of a composition nested in this one whose own time t stands at this one's time
    /// at + stretch * t. Its window is still this one's: the caller narrows it to the nested item's frames.
    Placement nested(const Fraction &at, const Fraction &stretch = Fraction(1)) const
    {
        return Placement{record(at), scale * stretch, window};
    }
    /// frames clipped to the window: what of them is heard.
    FrameRange clip(const FrameRange &frames) const { return frames.intersected(window); }
};

/// Frames held in 64 bits and inside kMaxTimelineFrames, or the reader's error (naming file and line).
qint64 CheckedFrames(const QString &file, __int128 frames, qint64 line = 0);

/// The record frame of a record time counted in units of which framesPerUnit make a frame's worth (1 for
/// times in frames, the frame rate for times in seconds), rounded to the nearest frame (a half up): at
/// 25 fps, 0.5 s is frame 13 after rounding 12.5. Refused with the reader's error (naming file and line)
/// beyond kMaxTimelineFrames.
qint64 RecordFrame(const Fraction &time, const Fraction &framesPerUnit, const QString &file, qint64 line = 0);

} // namespace tarvello
