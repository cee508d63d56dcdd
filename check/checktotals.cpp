#include "check/edlcheck.h"
#include "timeline/edltimeline.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace tarvello {

namespace {

QString formatTotal(qint64 seconds, bool withoutFrames)
{
    if (withoutFrames)
        return MinutesSecondsText(seconds);
    const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, u'0'); };
    return two(seconds / 3600) + u':' + two(seconds / 60 % 60) + u':' + two(seconds % 60);
}

} // namespace

int CheckReport::events() const
{
    int n = 0;
    for (const CheckedFile &f : files)
        n += f.events;
    return n;
}

int CheckReport::listed() const
{
    int n = 0;
    for (const CheckedFile &f : files)
        n += f.listed;
    return n;
}

QString CheckReport::fps() const
{
    return RatesText(timelines);
}

namespace {

/// The works of the totals, looked up by their WorkKey without keeping a key string for each work: a work
/// is kept as the title of its first use, and a key is made again only to compare two titles whose keys'
/// hashes are equal.
class WorkTable
{
public:
    /// The number of the work of title (a new one for a new key).
    qsizetype numberOf(const QString &title)
    {
        const QString key = WorkKey(title);
        const size_t hash = qHash(key);
        if (2 * (fWorks.size() + 1) > fSlots.size())
            grow();
        const size_t mask = fSlots.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const qsizetype at = fSlots[slot];
            if (at < 0) {
                fSlots[slot] = qsizetype(fWorks.size());
                fWorks.push_back({title, hash, -1});
                return qsizetype(fWorks.size()) - 1;
            }
            if (fWorks[size_t(at)].hash == hash && WorkKey(fWorks[size_t(at)].title) == key)
                return at;
        }
    }

    qsizetype size() const { return qsizetype(fWorks.size()); }
    QString keyOf(qsizetype work) const { return WorkKey(fWorks[size_t(work)].title); }
    /// The total a work adds to; -1 until its first cue.
    qsizetype &totalOf(qsizetype work) { return fWorks[size_t(work)].total; }

private:
    struct Work
    {
        QString title;
        size_t hash;
        qsizetype total;
    };

    void grow()
    {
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

    std::vector<Work> fWorks;
    std::vector<qsizetype> fSlots;
};

} // namespace

QList<TitleTotal> TotalsPerTitle(const QList<MusicTimeline> &timelines, bool withoutFrames)
{
    // The cues of JoinUsesIntoCues, found as it finds them, but added up as they are found instead of being
    // kept with their uses: a long EDL's totals need a few numbers a use.
    struct Piece
    {
        qsizetype work;
        qint64 in;
        qint64 out;
        qsizetype use;
        auto operator<=>(const Piece &) const = default;
    };
    struct Cue
    {
        qint64 in;
        qint64 out;
        qsizetype work;
        qsizetype firstUse;
    };
    WorkTable works;
    QList<TitleTotal> totals;
    for (const MusicTimeline &timeline : timelines) {
        std::vector<Piece> pieces;
        for (qsizetype u = 0; u < timeline.uses.size(); ++u) {
            const MusicUse &use = timeline.uses[u];
            if (use.kind == UseKind::Music && use.out > use.in)
                pieces.push_back({works.numberOf(use.title), use.in, use.out, u});
        }
        std::sort(pieces.begin(), pieces.end());
        std::vector<Cue> cues;
        for (size_t i = 0; i < pieces.size();) {
            Cue cue{pieces[i].in, pieces[i].out, pieces[i].work, pieces[i].use};
            size_t j = i;
            for (; j < pieces.size() && pieces[j].work == pieces[i].work && pieces[j].in <= cue.out; ++j)
                cue.out = std::max(cue.out, pieces[j].out);
            cues.push_back(cue);
            i = j;
        }
        pieces = decltype(pieces)();
        // By record in, then by key: the order a work's first cue gives its place in the totals.
        std::stable_sort(cues.begin(), cues.end(), [&](const Cue &a, const Cue &b) {
            if (a.in != b.in)
                return a.in < b.in;
            return a.work != b.work && works.keyOf(a.work) < works.keyOf(b.work);
        });
        totals.reserve(works.size()); // every work has a cue: the list's room is made once a timeline
        for (const Cue &cue : cues) {
            qsizetype &total = works.totalOf(cue.work);
            if (total < 0) {
                total = totals.size();
                totals.append(TitleTotal{timeline.uses[cue.firstUse].title.trimmed(), 0, 0, QString()});
            }
            ++totals[total].cues;
            totals[total].seconds += SecondsBegun(cue.out - cue.in, timeline.rate);
        }
    }
    // Many works share a length: one string for each.
    QHash<qint64, QString> lengths;
    for (TitleTotal &total : totals) {
        auto known = lengths.constFind(total.seconds);
        if (known == lengths.constEnd())
            known = lengths.insert(total.seconds, formatTotal(total.seconds, withoutFrames));
        total.length = *known;
    }
    return totals;
}

} // namespace tarvello
