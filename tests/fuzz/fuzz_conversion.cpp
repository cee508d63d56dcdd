// Fuzz target: EDL bytes through reading, clean-up, listing and the cue table, with a fuzzed frame-rate
// text; the window's compact cue rows and its second clean-up of the held text must agree with them. The
// input's first line (up to 16 bytes) is the frame-rate text when it has one; the rest is the EDL. Any crash,
// sanitizer report or broken invariant is a finding.

#include "base/errors.h"
#include "edl/cleanup.h"
#include "edl/conversionworker.h"
#include "edl/cuetable.h"
#include "edl/edlfile.h"
#include "edl/eventlisting.h"
#include "fuzz/fuzztarget.h"

#include <QLocale>

#include <cstdint>

using namespace tarvello;
using tarvello::fuzz::require;

namespace {

void checkListingLine(const QString &line)
{
    require(line.size() >= 11 + 6 + 11 + 8 + 5);
    require(line.mid(11, 6) == u"      " && line.mid(28, 8) == u"        ");
}

} // namespace

namespace fuzz_conversion {

int TestOneInput(const uint8_t *data, size_t size)
{
    const auto [frameRate, input] = fuzz::SplitFrameRateLine(data, size);
    try {
        QString text = DecodeEdlText(input);
        require(text == JoinLines(SplitLines(text)));
        CleanEdlText(text);
        require(text == JoinLines(SplitLines(text))); // the clean-up keeps the joined form
        const EventListingResult listed = BuildEventListingFromText(text);
        require(!listed.failed);
        for (const QString &line : listed.lines)
            checkListingLine(line);
        static const QLocale german(QLocale::German, QLocale::Germany);
        const bool withoutFrames = size % 2 == 0;
        const CueComputation cues = ComputeCueTable(listed.lines, frameRate, withoutFrames, german);
        // The window's compact rows and its second clean-up of the held text give the same.
        const std::optional<CueRowsComputation> compact =
            ComputeCueRows(ListingText(listed.lines), frameRate, withoutFrames, german);
        require(compact && compact->rows.toList() == cues.rows && compact->error == cues.error);
        const std::optional<OpenedEdl> again = CleanAndListAgain(HeldText::fromUtf8(text.toUtf8()));
        QString cleanedTwice = text;
        CleanEdlText(cleanedTwice);
        require(again && again->cleanedText.toString() == cleanedTwice);
        require(again->listing.toStringList() == BuildEventListingFromText(cleanedTwice).lines);
        if (cues.failed()) {
            require(!cues.rows.isEmpty() && cues.rows.last().fields.size() == 2);
        } else {
            require(cues.rows.size() == listed.lines.size());
            for (const CueRow &row : cues.rows)
                require(row.fields.size() == 4 && row.title().startsWith(u"        "));
        }
    } catch (const Error &) {
        // Malformed UTF-8: a message for the user, nothing else.
    }
    return 0;
}

} // namespace fuzz_conversion

TARVELLO_FUZZ_ENTRY_POINT(fuzz_conversion)
