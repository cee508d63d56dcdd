#include "check/edlcheck.h"

#include "base/errors.h"
#include "edl/timecode.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvello {

namespace {

QString formatTotal(qint64 frames, double frameRate, bool withoutFrames)
{
    const qint64 base = qint64(std::floor(frameRate));
    if (base == 0)
        throw Error(QStringLiteral("Division by zero"));
    const qint64 seconds = frames / base;
    if (withoutFrames) {
        // Minutes are not wrapped at the hour: a title may play longer than an hour in all.
        const QString text = ZeroPad(seconds / 60, 2) + u':' + ZeroPad(seconds % 60, 2);
        return text == u"00:00" ? QStringLiteral("00:01") : text;
    }
    return ZeroPad(seconds / 3600, 2) + u':' + ZeroPad(seconds / 60 % 60, 2) + u':' + ZeroPad(seconds % 60, 2)
           + u':' + ZeroPad(frames % base, 2);
}

} // namespace

QList<TitleTotal> TotalsPerTitle(const QList<CorrectedRow> &rows, double frameRate, bool withoutFrames)
{
    // Ranges [in, out] per title and file, numbered in the order they first appear; an out before its
    // in counts as an empty range at in. Sorted together, each title's ranges of one file lie side by
    // side in order of their in, so one sweep joins them.
    struct Range
    {
        qsizetype title;
        qsizetype file;
        qint64 in;
        qint64 out;
        auto operator<=>(const Range &) const = default;
    };
    QHash<QString, qsizetype> titleNumbers;
    QHash<QString, qsizetype> fileNumbers;
    QList<QString> titles;
    titleNumbers.reserve(rows.size());
    std::vector<Range> ranges;
    ranges.reserve(size_t(rows.size()));
    for (const CorrectedRow &row : rows) {
        auto title = titleNumbers.constFind(row.title);
        if (title == titleNumbers.constEnd()) {
            title = titleNumbers.insert(row.title, titles.size());
            titles.append(row.title);
        }
        auto file = fileNumbers.constFind(row.file);
        if (file == fileNumbers.constEnd())
            file = fileNumbers.insert(row.file, fileNumbers.size());
        const qint64 in = qint64(TimecodeToFrames(row.in, frameRate).value_or(0));
        const qint64 out = std::max(in, qint64(TimecodeToFrames(row.out, frameRate).value_or(0)));
        ranges.push_back({*title, *file, in, out});
    }
    std::sort(ranges.begin(), ranges.end());

    QList<TitleTotal> totals;
    totals.reserve(titles.size());
    for (const QString &title : std::as_const(titles))
        totals.append(TitleTotal{title, 0, 0, QString()});
    for (size_t i = 0; i < ranges.size();) {
        const Range &first = ranges[i];
        qint64 end = first.out;
        size_t j = i + 1;
        for (; j < ranges.size() && ranges[j].title == first.title && ranges[j].file == first.file
               && ranges[j].in <= end; // overlaps or abuts: one cue
             ++j)
            end = std::max(end, ranges[j].out);
        TitleTotal &total = totals[first.title];
        ++total.cues;
        total.frames += end - first.in;
        i = j;
    }
    for (TitleTotal &total : totals)
        total.length = formatTotal(total.frames, frameRate, withoutFrames);
    return totals;
}

} // namespace tarvello
