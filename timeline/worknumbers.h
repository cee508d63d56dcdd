#pragma once

// Works numbered 0, 1, 2 ... by their key, in a hash table of the numbers alone: a long timeline's cues
// and the catalogue's look-ups count works without keeping a key string for each.

#include "timeline/workkey.h"

#include <QString>

#include <vector>

namespace tarvello {

/// Works numbered by their WorkKey (or another key of a title): a work is kept as the title it was first
/// met with, and a key is made again only to compare two titles whose keys' hashes are equal. One numbering
/// may serve several timelines.
class WorkNumbers
{
public:
    using KeyOf = QString (*)(const QString &title);
    explicit WorkNumbers(KeyOf key = WorkKey) : fKey(key) {}

    /// The number of the work of title: 0, 1, 2 ... in the order the works are first met.
    qsizetype numberOf(const QString &title);
    /// The number of the work whose key (as made by the key function) is key when it has been met, else -1.
    qsizetype findKey(const QString &key) const;
    qsizetype size() const { return qsizetype(fWorks.size()); }
    QString keyOf(qsizetype work) const { return fKey(fWorks[size_t(work)].title); }

private:
    struct Work
    {
        QString title;
        size_t hash;
    };
    void grow();
    /// The slot of the key (with its hash): where its work stands, or the free slot where it would go.
    size_t slotOf(const QString &key, size_t hash) const;

    KeyOf fKey;
    std::vector<Work> fWorks;
    std::vector<qsizetype> fSlots;
};

} // namespace tarvello
