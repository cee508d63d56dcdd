#pragma once

// A range of frames on a timeline's record, its end exclusive.

#include <QtGlobal>

#include <algorithm>

namespace tarvello {

/// The frames [in, out) of a timeline's record: a use from frame 250 to frame 500 plays 250 frames, and
/// one that ends where the next begins does not overlap it. A range with out <= in plays nothing.
struct FrameRange
{
    qint64 in = 0;
    qint64 out = 0; ///< exclusive: the first frame after the range

    qint64 frames() const { return out - in; }
    bool isEmpty() const { return out <= in; }
    /// The frames of both ranges: [max of the ins, min of the outs), empty when they do not overlap.
    FrameRange intersected(const FrameRange &other) const
    {
        return {std::max(in, other.in), std::min(out, other.out)};
    }
    bool operator==(const FrameRange &) const = default;
};

} // namespace tarvello
