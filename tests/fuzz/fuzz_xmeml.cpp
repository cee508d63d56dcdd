// Fuzz target: arbitrary bytes through the xmeml reader. It must either give a timeline or throw Error,
// never crash, hang or read outside the input; every use it gives lies inside the frame limit with in
// before out, and every cue joined from them covers exactly its uses. Any crash, sanitizer report or
// broken invariant is a finding.

#include "base/errors.h"
#include "fuzz/fuzztarget.h"
#include "timeline/xmemlreader.h"
#include "timeline/timelinereading.h"

#include <algorithm>
#include <cstdint>

using namespace tarvello;
using tarvello::fuzz::require;

namespace fuzz_xmeml {

int TestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    MusicTimeline timeline;
    try {
        timeline = ReadXmemlTimeline(QStringLiteral("/fuzz/input"), input);
    } catch (const Error &) {
        return 0;
    }
    require(timeline.rate.numerator > 0 && timeline.rate.denominator > 0, "rate positive");
    for (const MusicUse &use : timeline.uses) {
        require(use.in < use.out, "use in before out");
        require(use.in >= -kMaxTimelineFrames && use.out <= kMaxTimelineFrames, "use inside the frame limit");
    }
    for (const MusicCue &cue : JoinUsesIntoCues(timeline)) {
        require(!cue.uses.isEmpty() && cue.in < cue.out, "cue not empty");
        qint64 in = cue.out;
        qint64 out = cue.in;
        for (const qsizetype u : cue.uses) {
            require(timeline.uses[u].kind == UseKind::Music, "cue of music only");
            in = std::min(in, timeline.uses[u].in);
            out = std::max(out, timeline.uses[u].out);
        }
        require(in == cue.in && out == cue.out, "cue covers its uses");
    }
    return 0;
}

} // namespace fuzz_xmeml

TARVELLO_FUZZ_ENTRY_POINT(fuzz_xmeml)
