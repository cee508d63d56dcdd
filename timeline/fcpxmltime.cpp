#include "timeline/fcpxmltime.h"

#include <QString>

namespace tarvello {

namespace {

// Final Cut Pro writes some times rounded to nanoseconds ("158074583333/1000000000s" for a clip that
// starts at 379379/2400s). Such a time is taken as the simplest fraction less than one unit of its last
// written digit away (the first convergent of its continued fraction that close), far under a frame: it
// then meets the exact times around it, and sums and products of it keep terms small enough to compute with.
FcpxmlTime simplified(qint64 num, qint64 den)
{
    constexpr qint64 kFinestDenominator = 1'000'000;
    if (den <= kFinestDenominator)
        return {num, den};
    const __int128 absNum = num < 0 ? -__int128(num) : __int128(num);
    // |num/den - h/k| <= 1/den: less than one unit of the last written digit away.
    const std::optional<Fraction> near =
        FirstCloseConvergent(absNum, den, kFinestDenominator, [&](__int128 h, __int128 k) {
            const __int128 error = absNum * k - h * den;
            return (error < 0 ? -error : error) <= k;
        });
    if (!near)
        return {num, den};
    return {qint64(num < 0 ? -near->num : near->num), qint64(near->den)};
}

} // namespace

std::optional<FcpxmlTime> ParseFcpxmlTime(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return FcpxmlTime{};
    if (!t.endsWith(u's'))
        return std::nullopt;
    t.chop(1);
    bool ok = true;
    qint64 num = 0;
    qint64 den = 1;
    const qsizetype slash = t.indexOf(u'/');
    const qsizetype dot = t.indexOf(u'.');
    if (slash >= 0) {
        bool okDen = false;
        num = t.first(slash).toLongLong(&ok);
        den = t.sliced(slash + 1).toLongLong(&okDen);
        ok = ok && okDen && den > 0;
    } else if (dot >= 0 && t.size() - dot - 1 <= 9) {
        QString digits = t.toString();
        digits.remove(dot, 1);
        num = digits.toLongLong(&ok);
        for (qsizetype i = dot + 1; i < t.size(); ++i)
            den *= 10;
    } else {
        num = t.toLongLong(&ok);
    }
    // Times of up to about 115 days at the finest denominators editing systems write.
    if (!ok || num > (qint64(1) << 52) || num < -(qint64(1) << 52) || den > (qint64(1) << 40))
        return std::nullopt;
    return simplified(num, den);
}

bool FcpxmlTimeMap::runsBackwards() const
{
    for (qsizetype i = 1; i < fPoints.size(); ++i) {
        if (fPoints[i].time.fraction() < fPoints[i - 1].time.fraction())
            return true;
    }
    return false;
}

Fraction FcpxmlTimeMap::clipTime(const Fraction &value, qint64 &steps) const
{
    steps += fPoints.size();
    if (fPoints.isEmpty())
        return value;
    if (fPoints.size() == 1)
        return fPoints[0].time.fraction() + (value - fPoints[0].value.fraction());
    // The segment holding the value, else (before the first or after the last) the nearest one.
    qsizetype segment = -1;
    for (qsizetype i = 0; i + 1 < fPoints.size() && segment < 0; ++i) {
        const Fraction v0 = fPoints[i].value.fraction();
        const Fraction v1 = fPoints[i + 1].value.fraction();
        if (v0 == v1)
            continue;
        if ((v0 < v1 && !(value < v0) && !(v1 < value)) || (v1 < v0 && !(value < v1) && !(v0 < value)))
            segment = i;
    }
    if (segment < 0) {
        const Fraction first = fPoints.first().value.fraction();
        const Fraction last = fPoints.last().value.fraction();
        const bool rising = first < last;
        const bool beforeFirst = rising ? value < first : first < value;
        segment = beforeFirst ? 0 : fPoints.size() - 2;
    }
    const Point &a = fPoints[segment];
    const Point &b = fPoints[segment + 1];
    const Fraction dv = b.value.fraction() - a.value.fraction();
    if (dv == Fraction(0)) // a map that only stands still: the source time is where the segment starts
        return a.time.fraction();
    return a.time.fraction() + (value - a.value.fraction()) * ((b.time.fraction() - a.time.fraction()) / dv);
}

} // namespace tarvello
