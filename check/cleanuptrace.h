#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace tarvello {

/// The clean-up of CleanEdlText, done again while keeping track of where every character came from, so
/// that the check can tell which lines of the EDL a listed title was made of and what was cut out of it.
struct CleanupTrace
{
    QString cleaned; ///< equal to what CleanEdlText makes of the text

    /// A run of characters of the text removed by one deletion, by position. Runs, not a byte for each
    /// character: an EDL loses a few short pieces an event, so this is a small part of the text's size.
    struct RemovedRun
    {
        qsizetype textStart;
        qsizetype length;
        quint8 deletion;
    };
    std::vector<RemovedRun> removedRuns;

    /// What removed the characters of the text, asked for one next to the other: each answer moves on
    /// from the run the last one found instead of searching all runs again.
    class RemovedByCursor
    {
    public:
        explicit RemovedByCursor(const CleanupTrace &trace) : fRuns(trace.removedRuns) {}
        /// For a character of the text: 0 when it was kept, else the number (1 to 8) of the deletion that
        /// removed it; 4 is the joining of a line ending in a space with a following "*" line.
        quint8 at(qsizetype position);

    private:
        const std::vector<RemovedRun> &fRuns;
        size_t fNext = 0; ///< the first run that starts after the last position asked
        bool fPlaced = false;
    };

    /// The position in the text of the character at `position` of `cleaned` (0 <= position < its size).
    /// For "AAUDB" cleaned to "AB": 0 gives 0, 1 gives 4.
    qsizetype originOf(qsizetype position) const;

    /// Where each run of kept characters starts: in `cleaned` and in the text, both ascending.
    struct KeptRun
    {
        qsizetype cleanedStart;
        qsizetype textStart;
    };
    std::vector<KeptRun> keptRuns;
};

/// Number of the deletion that joins lines (" \r\n*").
inline constexpr quint8 kJoinDeletion = 4;

/// Runs the eight deletions over text (the held lines joined with CR LF) with the trace described above.
CleanupTrace TraceCleanup(QStringView text);

} // namespace tarvello
