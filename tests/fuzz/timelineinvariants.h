#pragma once

// Invariants of a music timeline that every fuzz target reaching one checks: the rate is positive and each
// cue joined from the uses is not empty, holds music of its own work only and covers exactly its uses.

#include "base/errors.h"
#include "fuzz/fuzztarget.h"
#include "timeline/musiccues.h"
#include "timeline/musictimeline.h"
#include "timeline/timelinelimits.h"
#include "timeline/workkey.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>

namespace tarvello::fuzz {

inline void RequireSoundCues(const MusicTimeline &timeline)
{
    require(timeline.rate.numerator > 0 && timeline.rate.denominator > 0, "rate positive");
    for (const MusicCue &cue : JoinUsesIntoCues(timeline)) {
        require(!cue.uses.isEmpty() && !cue.record.isEmpty(), "cue not empty");
        qint64 first = cue.record.out;
        qint64 last = cue.record.in;
        for (const qsizetype u : cue.uses) {
            const MusicUse &use = timeline.uses[u];
            require(use.kind == UseKind::Music && WorkKey(use.workName) == cue.key,
                    "cue of its work's music only");
            require(use.record.in >= cue.record.in && use.record.out <= cue.record.out, "use inside its cue");
            first = std::min(first, use.record.in);
            last = std::max(last, use.record.out);
        }
        require(first == cue.record.in && last == cue.record.out, "cue covers its uses");
        require(SecondsBegun(cue.frames(), timeline.rate) >= 1, "a cue lasts at least a second begun");
    }
}

/// Arbitrary bytes through one timeline reader: it gives a timeline whose uses lie inside the frame limit
/// with in before out, or throws Error.
template <typename Reader> int FuzzTimelineReader(const uint8_t *data, size_t size, Reader read)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    MusicTimeline timeline;
    try {
        timeline = read(QStringLiteral("/fuzz/input"), input);
    } catch (const Error &) {
        return 0;
    }
    for (const MusicUse &use : timeline.uses) {
        require(!use.record.isEmpty(), "use in before out");
        require(use.record.in >= -kMaxTimelineFrames && use.record.out <= kMaxTimelineFrames,
                "use inside the frame limit");
    }
    RequireSoundCues(timeline);
    return 0;
}

} // namespace tarvello::fuzz
