#include "check/cleanuptrace.h"

#include "edl/cleanupdeletions.h"

#include <algorithm>
#include <iterator>

namespace tarvello {

namespace {

/// The character a deletion's search jumps between: its first letter when it starts with one (matched as
/// the clean-up matches letters), else its anchor (no letter, matched exactly). An EDL's event lines are
/// full of ":" and digits, so "FROM CLIP NAME: " is looked for at its "F", not at its colon.
struct SearchChar
{
    char16_t c;
    bool exact;
    bool ignoreCase;
    bool operator==(const SearchChar &) const = default;
    bool matches(char16_t textChar) const
    {
        return exact ? textChar == c : CleanupSameChar(textChar, c, ignoreCase);
    }
};

bool startsWithLetter(const CleanupDeletion &d)
{
    return d.text.front().isLetter();
}

SearchChar searchCharOf(const CleanupDeletion &d)
{
    if (startsWithLetter(d))
        return {d.text.front().unicode(), false, d.ignoreCase};
    Q_ASSERT(d.anchor >= 0);
    return {d.text[d.anchor].unicode(), true, false};
}

} // namespace

CleanupTrace TraceCleanup(QStringView text)
{
    CleanupTrace trace;
    const qsizetype size = text.size();
    std::vector<quint8> removedBy(size_t(size), 0);
    quint8 *removed = removedBy.data();
    const QChar *chars = text.data();

    // The characters the deletions search for, and where each stands in the text, gathered in one pass;
    // removals never move a character.
    constexpr size_t kDeletions = std::size(kCleanupDeletions);
    SearchChar searched[kDeletions];
    size_t searchOf[kDeletions];
    size_t searchedCount = 0;
    for (size_t d = 0; d < kDeletions; ++d) {
        const SearchChar c = searchCharOf(kCleanupDeletions[d]);
        searchOf[d] = size_t(std::find(searched, searched + searchedCount, c) - searched);
        if (searchOf[d] == searchedCount)
            searched[searchedCount++] = c;
    }
    static_assert(kDeletions <= 8, "one bit a searched character");
    quint8 asciiSearches[128] = {};
    for (size_t k = 0; k < searchedCount; ++k) {
        for (char16_t c = 0; c < 128; ++c)
            asciiSearches[c] |= searched[k].matches(c) ? quint8(1u << k) : 0;
    }
    std::vector<qsizetype> positions[kDeletions];
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = chars[i].unicode();
        quint8 found = 0;
        if (u < 0x80) {
            found = asciiSearches[u];
        } else {
            for (size_t k = 0; k < searchedCount; ++k)
                found |= searched[k].matches(u) ? quint8(1u << k) : 0;
        }
        for (size_t k = 0; Q_UNLIKELY(found != 0); ++k, found >>= 1) {
            if (found & 1)
                positions[k].push_back(i);
        }
    }

    // Each deletion is one left-to-right pass over the characters the earlier ones kept; what a removal
    // brings together is not searched again. The passes skip removed characters, which stay in the text
    // marked by one byte a character.
    quint8 step = 0;
    for (size_t d = 0; d < kDeletions; ++d) {
        const CleanupDeletion &deletion = kCleanupDeletions[d];
        ++step;
        const qsizetype length = deletion.text.size();
        qsizetype matched[32];
        Q_ASSERT(length <= qsizetype(std::size(matched)));
        // The deletion's kept characters from `from` when they match it: marks them and gives the position
        // after the last, else -1.
        const auto removeAt = [&](qsizetype from) -> qsizetype {
            qsizetype k = 0;
            qsizetype p = from;
            while (k < length) {
                while (p < size && removed[p] != 0)
                    ++p;
                if (p == size ||
                    !CleanupSameChar(chars[p].unicode(), deletion.text[k].unicode(), deletion.ignoreCase))
                    return -1;
                matched[k++] = p++;
            }
            for (k = 0; k < length; ++k)
                removed[matched[k]] = step;
            return p;
        };
        // From each kept searched character, the one start a match can have: `back` kept characters before
        // it (the anchor's place in the deletion; 0 for a first letter).
        const int back = startsWithLetter(deletion) ? 0 : deletion.anchor;
        qsizetype i = 0; // a match may start here or later
        for (const qsizetype found : positions[searchOf[d]]) {
            if (found < i || removed[found] != 0)
                continue;
            qsizetype start = found;
            for (int left = back; left > 0;) {
                if (start <= i) {
                    start = -1;
                    break;
                }
                if (removed[--start] == 0)
                    --left;
            }
            if (start < 0)
                continue;
            const qsizetype after = removeAt(start);
            if (after >= 0)
                i = after;
        }
    }

    for (std::vector<qsizetype> &places : positions)
        places = std::vector<qsizetype>(); // assigning {} would keep the room

    // The byte a character becomes runs before the cleaned text is made.
    qsizetype removedCount = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (removed[i] == 0)
            continue;
        ++removedCount;
        if (!trace.removedRuns.empty()) {
            CleanupTrace::RemovedRun &last = trace.removedRuns.back();
            if (last.textStart + last.length == i && last.deletion == removed[i]) {
                ++last.length;
                continue;
            }
        }
        trace.removedRuns.push_back({i, 1, removed[i]});
    }
    removedBy = std::vector<quint8>();

    trace.cleaned.resize(size - removedCount);
    QChar *out = trace.cleaned.data();
    qsizetype kept = 0;
    qsizetype from = 0;
    const auto keep = [&](qsizetype end) {
        if (end <= from)
            return;
        trace.keptRuns.push_back({kept, from});
        std::copy(chars + from, chars + end, out + kept);
        kept += end - from;
    };
    for (const CleanupTrace::RemovedRun &run : trace.removedRuns) {
        keep(run.textStart);
        from = run.textStart + run.length;
    }
    keep(size);
    return trace;
}

quint8 CleanupTrace::RemovedByCursor::at(qsizetype position)
{
    const auto startsAfter = [&](size_t run) { return fRuns[run].textStart > position; };
    if (!fPlaced) {
        fNext =
            size_t(std::upper_bound(fRuns.begin(), fRuns.end(), position,
                                    [](qsizetype p, const RemovedRun &run) { return p < run.textStart; }) -
                   fRuns.begin());
        fPlaced = true;
    }
    while (fNext < fRuns.size() && !startsAfter(fNext))
        ++fNext;
    while (fNext > 0 && startsAfter(fNext - 1))
        --fNext;
    if (fNext == 0)
        return 0;
    const RemovedRun &run = fRuns[fNext - 1];
    return position < run.textStart + run.length ? run.deletion : 0;
}

qsizetype CleanupTrace::originOf(qsizetype position) const
{
    const auto after = std::upper_bound(keptRuns.begin(), keptRuns.end(), position,
                                        [](qsizetype p, const KeptRun &run) { return p < run.cleanedStart; });
    Q_ASSERT(after != keptRuns.begin());
    const KeptRun &run = *(after - 1);
    return run.textStart + (position - run.cleanedStart);
}

} // namespace tarvello
