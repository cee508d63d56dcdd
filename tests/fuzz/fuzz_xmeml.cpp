// Fuzz target: arbitrary bytes through the xmeml reader. It must either give a timeline or throw Error,
// never crash, hang or read outside the input; every use it gives lies inside the frame limit with in
// before out, and every cue joined from them covers exactly its uses. Any crash, sanitizer report or
// broken invariant is a finding.

#include "fuzz/timelineinvariants.h"
#include "timeline/xmemlreader.h"

using namespace tarvello;

namespace fuzz_xmeml {

int TestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::FuzzTimelineReader(data, size, [](const QString &file, QByteArray bytes) {
        return ReadXmemlTimeline(file, std::move(bytes));
    });
}

} // namespace fuzz_xmeml

TARVELLO_FUZZ_ENTRY_POINT(fuzz_xmeml)
