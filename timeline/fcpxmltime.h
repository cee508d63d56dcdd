#pragma once

// Times of FCPXML and the time maps of retimed clips, for the FCPXML reader.

#include "timeline/fraction.h"

#include <QList>
#include <QStringView>

#include <memory>
#include <optional>

namespace tarvello {

/// A time in seconds as written ("1001/30000s").
struct FcpxmlTime
{
    qint64 num = 0;
    qint64 den = 1;
    Fraction fraction() const { return Fraction(num, den); }
};

/// "1001/30000s", "3600s", "10.5s"; empty is 0. Nothing for a text that is no time or one beyond about
/// 115 days at the finest denominators editing systems write. A time finer than a millionth of a second
/// ("158074583333/1000000000s", a time rounded to nanoseconds) is taken as the simplest fraction less than
/// one unit of its last digit away (379379/2400).
std::optional<FcpxmlTime> ParseFcpxmlTime(QStringView text);

/// The time map of a retimed clip (its timeMap's timept elements): each point pairs a time of the clip
/// (`time`, the time its start, duration and children's offsets are counted in on the timeline) with the
/// time of its source played there (`value`). Between points the speed is taken as constant; before the
/// first and after the last point the nearest segment's speed goes on (one point alone: normal speed).
class FcpxmlTimeMap
{
public:
    void add(FcpxmlTime time, FcpxmlTime value) { fPoints.append({time, value}); }
    bool isEmpty() const { return fPoints.isEmpty(); }
    /// A clip time of a point stands before the one of the point ahead of it: no clip plays that way.
    bool runsBackwards() const;
    /// The clip time at which the source time `value` plays: the first segment holding it, in the order
    /// of the points (a freeze frame's segment, whose value stands still, holds none). Adds the points
    /// looked at to `steps`.
    Fraction clipTime(const Fraction &value, qint64 &steps) const;

private:
    struct Point
    {
        FcpxmlTime time;
        FcpxmlTime value;
    };
    QList<Point> fPoints;
};

/// Points of time maps one file may make the reader look at: a file of many points with many clips inside
/// them would otherwise keep it busy for hours. Real retimes have a handful of points.
inline constexpr qint64 kMaxTimeMapSteps = 5'000'000;

/// The content of a retimed clip: its items' times are source times, which the clip's time map turns into
/// clip times; those stand at `shift` plus the clip time in the clip's own place (`outer`, the content of
/// a retimed clip around it, or record time).
struct FcpxmlRetime
{
    const FcpxmlTimeMap *map = nullptr;
    Fraction shift;
    std::shared_ptr<const FcpxmlRetime> outer;

    /// The record time of `time` of the content; adds the points of the maps looked at to `steps`.
    Fraction record(const Fraction &time, qint64 &steps) const
    {
        const Fraction placed = shift + map->clipTime(time, steps);
        return outer ? outer->record(placed, steps) : placed;
    }
};

} // namespace tarvello
