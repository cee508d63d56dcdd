#include "check/edlcheck.h"
#include "timeline/edltimeline.h"

#include <QHash>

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
    QHash<QString, qsizetype> workNumbers;
    QList<TitleTotal> totals;
    for (const MusicTimeline &timeline : timelines) {
        for (const MusicCue &cue : JoinUsesIntoCues(timeline)) {
            auto work = workNumbers.constFind(cue.key);
            if (work == workNumbers.constEnd()) {
                work = workNumbers.insert(cue.key, totals.size());
                totals.append(TitleTotal{cue.title, 0, 0, QString()});
            }
            TitleTotal &total = totals[*work];
            ++total.cues;
            total.seconds += SecondsBegun(cue.frames(), timeline.rate);
        }
    }
    for (TitleTotal &total : totals)
        total.length = formatTotal(total.seconds, withoutFrames);
    return totals;
}

} // namespace tarvello
