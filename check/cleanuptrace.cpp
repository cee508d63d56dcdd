#include "check/cleanuptrace.h"

#include "edl/cleanupdeletions.h"

#include <algorithm>
#include <iterator>

namespace tarvello {

CleanupTrace TraceCleanup(QStringView text)
{
    CleanupTrace trace;
    const qsizetype size = text.size();
    std::vector<quint8> removedBy(size_t(size), 0);
    quint8 *removed = removedBy.data();
    const QChar *chars = text.data();

    // Each deletion is one left-to-right pass over the characters the earlier ones kept; what a removal
    // brings together is not searched again. The passes skip removed characters instead of copying the
    // text, so the only memory besides the text is one byte a character.
    quint8 step = 0;
    for (const CleanupDeletion &d : kCleanupDeletions) {
        ++step;
        const qsizetype length = d.text.size();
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
                if (p == size || !CleanupSameChar(chars[p].unicode(), d.text[k].unicode(), d.ignoreCase))
                    return -1;
                matched[k++] = p++;
            }
            for (k = 0; k < length; ++k)
                removed[matched[k]] = step;
            return p;
        };
        if (d.anchor >= 0) {
            // Jump from one kept anchor character (it matches only itself) to the next; the only start it
            // can belong to lies `anchor` kept characters before it.
            const QChar anchor = d.text[d.anchor];
            qsizetype i = 0; // a match may start here or later
            for (qsizetype a = 0; a < size;) {
                // A plain search: the anchors stand a few characters apart (":" in every timecode), too
                // close for a library search's setup to pay.
                const qsizetype found = std::find(chars + a, chars + size, anchor) - chars;
                if (found == size)
                    break;
                a = found + 1;
                if (removed[found] != 0)
                    continue;
                qsizetype start = found;
                for (int back = d.anchor; back > 0;) {
                    if (start <= i) {
                        start = -1;
                        break;
                    }
                    if (removed[--start] == 0)
                        --back;
                }
                if (start < 0)
                    continue;
                const qsizetype after = removeAt(start);
                if (after >= 0)
                    i = a = after;
            }
            continue;
        }
        const char16_t first = d.text.front().unicode();
        bool asciiFirst[128];
        for (char16_t c = 0; c < 128; ++c)
            asciiFirst[c] = CleanupSameChar(c, first, d.ignoreCase);
        for (qsizetype i = 0; i < size;) {
            const char16_t u = chars[i].unicode();
            if ((u < 0x80 ? !asciiFirst[u] : !CleanupSameChar(u, first, d.ignoreCase)) || removed[i] != 0) {
                ++i;
                continue;
            }
            const qsizetype after = removeAt(i);
            i = after >= 0 ? after : i + 1;
        }
    }

    // The byte a character becomes runs before the cleaned text is made, so the two are never held at once.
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
    removedBy = {};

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

quint8 CleanupTrace::removedBy(qsizetype position) const
{
    const auto after = std::upper_bound(removedRuns.begin(), removedRuns.end(), position,
                                        [](qsizetype p, const RemovedRun &run) { return p < run.textStart; });
    if (after == removedRuns.begin())
        return 0;
    const RemovedRun &run = *(after - 1);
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
