// Fuzz target: arbitrary bytes through the check, as the first line's frame-rate text (when it has one of
// up to 16 bytes) and the EDL after it. The tolerant reader must take anything, the traced clean-up must
// make exactly what the clean-up makes, and every listed cue must be traced. The music timeline read beside
// it must join its uses into cues that span exactly their uses, with no length below zero; the file's bytes
// held as they are must stand for the decoded text, line by line. Any crash,
// sanitizer report or broken invariant is a finding.

#include "base/errors.h"
#include "check/cleanuptrace.h"
#include "check/edlcheck.h"
#include "edl/cleanup.h"
#include "edl/edlfile.h"
#include "fuzz/fuzztarget.h"
#include "fuzz/timelineinvariants.h"
#include "timeline/edlreader.h"
#include "timeline/edltextlines.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>

using namespace tarvello;
using tarvello::fuzz::require;

namespace fuzz_check {

int TestOneInput(const uint8_t *data, size_t size)
{
    const auto [frameRate, input] = fuzz::SplitFrameRateLine(data, size);
    // The reader also takes text that is not well-formed UTF-8 (decoded with replacement characters).
    const EdlDocument doc = ReadEdlTolerantly(QString::fromUtf8(input));
    for (const EdlEvent &event : doc.events) {
        require(!event.lines.isEmpty());
        for (const EdlComment &c : event.comments)
            require(c.line > event.firstLine() && c.line <= doc.lineCount);
    }
    QString text;
    try {
        text = DecodeEdlText(input);
    } catch (const Error &) {
        return 0; // malformed UTF-8: the file reader refuses it before the check
    }
    // Held as bytes, the file stands for exactly that text, line by line.
    const EdlTextLines held = EdlTextLines::fromBytes(input.toByteArray());
    QString buffer;
    require(held.text(1, held.lineCount() + 2, &buffer) == text);
    const QStringList lines = SplitLines(text);
    require(held.lineCount() == lines.size());
    for (int n = 1; n <= held.lineCount(); ++n)
        require(held.lineText(n) == lines[n - 1] && held.lineOf(held.start(n)) == n);
    QString cleaned = text;
    CleanEdlText(cleaned);
    const CleanupTrace trace = TraceCleanup(text);
    require(trace.cleaned == cleaned);
    static const QLocale german(QLocale::German, QLocale::Germany);
    try {
        const CheckReport report =
            CheckEdls({{QStringLiteral("f.edl"), text}}, frameRate, size % 2 == 0, german);
        require(report.files.size() == 1);
        for (const Finding &f : report.findings)
            require(f.line >= 1 && f.line <= doc.lineCount && FindingKinds().contains(f.kind));
        for (const CorrectedRow &row : report.corrected)
            require(HasAudioExtension(row.workName));
        int cues = 0;
        for (const TitleTotal &t : report.totals)
            cues += t.cues;
        require(cues <= report.corrected.size());
        for (const CorrectedRow &row : report.corrected)
            require(!row.length.startsWith(u'-') && !row.length.isEmpty());
        require(report.timelines.size() == 1);
        for (const MusicTimeline &timeline : report.timelines) {
            for (const MusicUse &use : timeline.uses)
                require(use.record.out >= use.record.in);
            fuzz::RequireSoundCues(timeline);
        }
    } catch (const Error &) {
        // A frame rate that is no usable number, or a duration outside 32 bits: a message for the user.
    }
    return 0;
}

} // namespace fuzz_check

TARVELLO_FUZZ_ENTRY_POINT(fuzz_check)
