/*
 * Numbers works through an open-addressing table that holds only indices into fWorks, with -1 for
 * a free slot. numberOf grows the table first, probes for the key and appends the title as a new
 * work when it reaches a free slot; findKey probes without growing or adding. A stored title's key
 * is made again only when its stored hash equals the sought one.
 */
#include "timeline/worknumbers.h"

#include <QHash>

#include <algorithm>

namespace tarvello {

size_t WorkNumbers::slotOf(const QString &key, size_t hash) const
{
    const size_t mask = fSlots.size() - 1;
    // Linear probing wraps with the mask, so the table size must be a power of two.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const qsizetype at = fSlots[slot];
        if (at < 0 || (fWorks[size_t(at)].hash == hash && fKey(fWorks[size_t(at)].title) == key))
            return slot;
    }
}

qsizetype WorkNumbers::numberOf(const QString &title)
{
    const QString key = fKey(title);
    const size_t hash = qHash(key);
    // Growing before the probe keeps the table at most half full, so there is always a free slot
    // and every probe ends.
    if (2 * (fWorks.size() + 1) > fSlots.size())
        grow();
    const size_t slot = slotOf(key, hash);
    if (fSlots[slot] < 0) {
        fSlots[slot] = qsizetype(fWorks.size());
        fWorks.push_back({title, hash});
    }
    return fSlots[slot];
}

qsizetype WorkNumbers::findKey(const QString &key) const
{
    return fSlots.empty() ? -1 : fSlots[slotOf(key, qHash(key))];
}

void WorkNumbers::grow()
{
    // Sizes run 64, 128, 256 ..., always powers of two; every work is placed again by its stored
    // hash, with no key made.
    std::vector<qsizetype> table(std::max<size_t>(64, fSlots.size() * 2), -1);
    const size_t mask = table.size() - 1;
    for (size_t w = 0; w < fWorks.size(); ++w) {
        size_t slot = fWorks[w].hash & mask;
        while (table[slot] >= 0)
            slot = (slot + 1) & mask;
        table[slot] = qsizetype(w);
    }
    fSlots = std::move(table);
}

} // namespace tarvello
