// Fuzz target: arbitrary bytes through the OpenTimelineIO JSON reader. It must either give a timeline or
// throw Error, never crash, hang or read outside the input; every use it gives lies inside the frame limit
// with in before out, and every cue joined from them covers exactly its uses. Any crash, sanitizer report or
// broken invariant is a finding.

#include "fuzz/timelineinvariants.h"
#include "timeline/otioreader.h"

using namespace tarvello;

namespace fuzz_otio {

int TestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::FuzzTimelineReader(data, size, &ReadOtioTimeline);
}

} // namespace fuzz_otio

TARVELLO_FUZZ_ENTRY_POINT(fuzz_otio)
