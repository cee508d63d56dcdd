// Fuzz target: arbitrary bytes through the reader of a DAW session's text export, with every track taken
// as music (so that every clip row is placed), and its track list under the default choice. It must either
// give a timeline or throw Error, never crash, hang or read outside the input; every use it gives lies
// inside the frame limit with in before out, and every cue joined from them covers exactly its uses. Any
// crash, sanitizer report or broken invariant is a finding.

#include "fuzz/timelineinvariants.h"
#include "timeline/protoolsreader.h"

using namespace tarvello;

namespace fuzz_protools {

int TestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzTimelineReader(data, size, [](const QString &file, const QByteArray &bytes) {
        return ReadProToolsSession(file, bytes, ProToolsTrackChoice{{QStringLiteral("*")}});
    });
    try {
        const QByteArray input =
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
        for (const ProToolsTrack &track : ReadProToolsTracks(QStringLiteral("/fuzz/input"), input))
            fuzz::require(track.mutedClips <= track.clips, "muted clips among the clips");
    } catch (const Error &) {
    }
    return 0;
}

} // namespace fuzz_protools

TARVELLO_FUZZ_ENTRY_POINT(fuzz_protools)
