#include "check/edlcheck.h"
#include "timeline/edltimeline.h"
#include "timeline/musiccues.h"
#include "timeline/worknumbers.h"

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

QList<TitleTotal> TotalsPerTitle(const QList<MusicTimeline> &timelines, bool withoutFrames)
{
    // The cues are added up as they are found, not kept with their uses: a long EDL's totals need a few
    // numbers a use.
    WorkNumbers works;
    std::vector<qsizetype> totalOf; // per work number, its index in totals; -1 until its first cue
    QList<TitleTotal> totals;
    for (const MusicTimeline &timeline : timelines) {
        const std::vector<CueSpan> cues = JoinUsesIntoCueSpans(timeline, works);
        totalOf.resize(size_t(works.size()), -1);
        totals.reserve(works.size()); // every work has a cue
        for (const CueSpan &cue : cues) {
            qsizetype &total = totalOf[size_t(cue.work)];
            if (total < 0) {
                total = totals.size();
                totals.append(TitleTotal{timeline.uses[cue.firstUse].workName.trimmed(), 0, 0, QString()});
            }
            ++totals[total].cues;
            totals[total].seconds += SecondsBegun(cue.frames(), timeline.rate);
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
